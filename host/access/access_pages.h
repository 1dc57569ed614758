#pragma once
// The two small pages of the keys, in plain HTML with neither script nor
// style, as the security policy wants.
//
// A page opened from a link is answered with the landing page, which holds the
// key's cookie and sends the browser on at once to the address without the key
// (a refresh, not a redirect: a browser that followed the link from another
// site's page sends a SameSite=Strict cookie on neither the link's address nor
// a redirect from it, but does on a move made by this server's own page).
#include <string>
#include <string_view>

// `address` as address_without_key makes it (host/access/request_credentials.h).
std::string link_landing_page(std::string_view address);
// The 401's page: the link is needed, or the one used has expired.
std::string link_needed_page(bool expired);
