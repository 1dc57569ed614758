/*
 * Builds the two pages as whole HTML documents from one shared frame. Text that comes from a
 * request, the landing address, is escaped for an attribute before it goes in; the rest is fixed
 * text.
 */
#include "host/access/access_pages.h"

namespace {

// For an attribute's value: the address is escaped already but for '&'.
std::string attribute(std::string_view text) {
  // Each character is replaced once, in a single pass, so the '&' of an entity just written is not
  // escaped again: "a=1&b=2" becomes "a=1&amp;b=2".
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out.push_back(c);
  }
  return out;
}

// With an empty icon of its own, as the pages have, so a browser asks for no /favicon.ico.
std::string page(std::string_view title, std::string_view head, std::string_view body) {
  // Title, head and body go in as they are, so a caller must escape what it did not write itself.
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<link rel=\"icon\" href=\"data:,\">\n<title>" +
         std::string(title) + "</title>\n" + std::string(head) + "</head>\n<body>\n" + std::string(body) +
         "</body>\n</html>\n";
}

}  // namespace

std::string link_landing_page(std::string_view address) {
  // Escaped once and used in both the refresh and the link, which is there for a browser that does
  // not follow the refresh.
  const std::string to = attribute(address);
  return page("Opening the panel", "<meta http-equiv=\"refresh\" content=\"0; url=" + to + "\">\n",
              "<p><a href=\"" + to + "\">Open the panel</a></p>\n");
}

std::string link_needed_page(bool expired) {
  const std::string said = expired
                               ? "<h1>This link has expired</h1>\n<p>Its key was replaced. Ask for the new link, or "
                                 "scan the new QR code that the server shows.</p>\n"
                               : "<h1>This page needs its link</h1>\n<p>Open it from the link the server printed when "
                                 "it started, or scan its QR code (the workbench's \"Share a display\" shows it "
                                 "too).</p>\n";
  return page("Link needed", "", said);
}
