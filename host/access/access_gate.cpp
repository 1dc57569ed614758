/*
 * Turns the facts of one request's head into an AccessDecision, running the checks in sequence and
 * returning at the first that refuses. A single decision is filled on the way, so a refusal still
 * carries what earlier checks found, such as the accepted host. With keys on, the count of failed
 * tries is asked before the key is looked up and added to after a miss, both with the same client
 * and time.
 */
#include "host/access/access_gate.h"

#include <variant>

#include "host/access/body_type.h"
#include "host/access/origin_check.h"

namespace {

// Takes the decision by value, so whatever was set before the refusal (host, retry_after,
// set_cookie) goes out with it.
AccessDecision refused(AccessDecision decision, int status, std::string message) {
  decision.admitted = false;
  decision.status = status;
  decision.message = std::move(message);
  return decision;
}

}  // namespace

AccessDecision decide_access(const AccessRequest& request, const boost::asio::ip::address& client,
                             AccessRole needed, const AccessSettings& settings, FailedTries::Clock::time_point now) {
  // Starts as not admitted; only the last step sets that, so a return in between cannot let a
  // request through.
  AccessDecision decision;
  const std::variant<HostName, HostCheck::Refusal> host = settings.hosts->check(request.host);
  if (const auto* refusal = std::get_if<HostCheck::Refusal>(&host))
    return refused(decision, refusal->status, refusal->message);
  decision.host = std::get<HostName>(host);

  if (std::optional<std::string> why = fetch_site_refusal(request.fetch_site, request.fetch_mode))
    return refused(decision, 403, std::move(*why));
  // Must follow the host check, since *decision.host is read here.
  if (needs_own_origin(request.method, request.upgrade))
    if (std::optional<std::string> why = origin_refusal(request.origin, *decision.host, settings.hosts->allowed()))
      return refused(decision, 403, std::move(*why));

  // Stays empty with keys off, which also skips the landing step at the end.
  std::optional<PresentedKey> presented;
  if (settings.keys == nullptr) {
    decision.role = AccessRole::Workbench;
  } else {
    presented = presented_key({request.authorization, request.cookies, request.link_key}, settings.cookie_name);
    if (!presented) {
      decision.link_needed_page = request.opens_page;
      return refused(decision, 401, "this server needs a key: open its pages from their link, or send "
                                    "Authorization: Bearer KEY");
    }
    // Comes before the key is looked up: while an address waits, even a right key gets 429, and
    // nothing more is counted.
    if (const std::chrono::seconds wait = settings.tries->wait(client, now); wait.count() > 0) {
      decision.retry_after = wait;
      return refused(decision, 429, "too many wrong keys from this address; try again in " +
                                        std::to_string(wait.count()) + " s");
    }
    decision.grant = settings.keys->grant_of(presented->key);
    if (!decision.grant) {
      // Only a key that was presented and matched no role counts; a request without one has
      // already returned.
      settings.tries->failed(client, presented->key, now);
      decision.link_needed_page = request.opens_page;
      if (presented->source == KeySource::Cookie) {
        decision.expired = true;
        decision.set_cookie = ended_key_cookie(settings.cookie_name);
        return refused(decision, 401, "this page's link has expired: its key was replaced; open the new link");
      }
      return refused(decision, 401, "the key is no key of this server's; open its pages from their link");
    }
    decision.role = decision.grant->role;
    // A Display grant passes where View is needed, and gets 403 where Workbench is.
    if (!role_allows(decision.role, needed))
      return refused(decision, 403, "the " + std::string(role_name(decision.role)) + " link " +
                                        std::string(role_description(decision.role)) + "; this needs the " +
                                        std::string(role_name(needed)) + " role");
  }

  if (std::optional<std::string> why = body_type_refusal(request.method, request.content_type, request.has_body))
    return refused(decision, 415, std::move(*why));

  // A key from a cookie or the Authorization header needs no landing. The request is still
  // admitted, so the caller has to look at `landing` before it serves the page.
  if (presented && presented->source == KeySource::Link && request.opens_page) {
    decision.set_cookie = key_cookie(settings.cookie_name, presented->key);
    decision.landing = address_without_key(request.target);
  }
  decision.admitted = true;
  return decision;
}
