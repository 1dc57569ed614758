// The Host must name this server: loopback, the address bound (every address
// of the machine when bound to all of them), the machine's name, and the
// names allowed; anything else is refused, saying how to allow it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "host/access/host_check.h"

namespace {

using boost::asio::ip::make_address;

// A row without a name is text that must be refused; its other columns are then not looked at.
TEST(HostName, IsReadWithItsPortAndBracketsAndComparedWithoutCaseOrAFinalDot) {
  struct Case {
    const char* text;
    std::optional<std::string> name;
    bool address;
    std::optional<std::uint16_t> port;
  };
  // An IPv6 address needs its brackets, and brackets may hold nothing else. A mapped IPv4 address
  // is read as plain IPv4, so both spellings compare equal. An empty port after the colon counts
  // as none, and 65535 is the last port taken. One final dot is dropped, but two are refused.
  const Case cases[] = {
      {"localhost", "localhost", false, std::nullopt},
      {"LocalHost.:8080", "localhost", false, 8080},
      {"Tablet-Host.local", "tablet-host.local", false, std::nullopt},
      {"127.0.0.1:80", "127.0.0.1", true, 80},
      {"[::1]:8080", "::1", true, 8080},
      {"[::FFFF:127.0.0.1]", "127.0.0.1", true, std::nullopt},
      {"[2001:DB8::1]:443", "2001:db8::1", true, 443},
      {"example.com:", "example.com", false, std::nullopt},
      {"example.com:65535", "example.com", false, 65535},
      {"", std::nullopt, false, std::nullopt},
      {"::1", std::nullopt, false, std::nullopt},
      {"[::1", std::nullopt, false, std::nullopt},
      {"[::1]x", std::nullopt, false, std::nullopt},
      {"[fe80::1%eth0]", std::nullopt, false, std::nullopt},
      {"[127.0.0.1]", std::nullopt, false, std::nullopt},
      {"[evil.example]", std::nullopt, false, std::nullopt},
      {"example.com:65536", std::nullopt, false, std::nullopt},
      {"example.com:80x", std::nullopt, false, std::nullopt},
      {"example.com:8080:1", std::nullopt, false, std::nullopt},
      {"user@example.com", std::nullopt, false, std::nullopt},
      {"exa mple.com", std::nullopt, false, std::nullopt},
      {"example..com", std::nullopt, false, std::nullopt},
      {"example.com..:443", std::nullopt, false, std::nullopt},
      {".", std::nullopt, false, std::nullopt},
      {":8080", std::nullopt, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<HostName> host = read_host_name(c.text);
    // The assertion ends the whole test on a mismatch, because the lines below read through both
    // optionals.
    ASSERT_EQ(host.has_value(), c.name.has_value());
    if (!host) continue;
    EXPECT_EQ(host->name, *c.name);
    EXPECT_EQ(host->address.has_value(), c.address);
    EXPECT_EQ(host->port, c.port);
  }
  // One character past the limit is refused, though each character in it is fit for a name.
  EXPECT_EQ(read_host_name(std::string(kHostTextLimit + 1, 'a')), std::nullopt);
  // The name is kept without brackets, so text() has to put them back for the port to stay
  // readable.
  EXPECT_EQ(read_host_name("[::1]:8080")->text(), "[::1]:8080");
  // Ports play no part in same_host: one side has none and the other has 9, yet both are 10.0.0.1.
  EXPECT_TRUE(read_host_name("[::ffff:10.0.0.1]")->same_host(*read_host_name("10.0.0.1:9")));
}

// A server's check with a machine of known name and addresses.
HostCheck check_bound_to(const char* bound, std::vector<std::string> allowed = {}) {
  // The machine's name and addresses are fixed here, so the results do not depend on the computer
  // that runs the tests.
  HostCheckSettings settings{make_address(bound), {}, "Cockpit-PC.home.example", [] {
                               return std::vector<boost::asio::ip::address>{
                                   make_address("127.0.0.1"), make_address("192.168.1.20"), make_address("::1"),
                                   make_address("fd00::20")};
                             }};
  // Names pass through the same reader as the option's value, so they are normalised before they
  // are compared.
  for (const std::string& name : allowed) settings.allowed.push_back(read_allowed_host(name));
  return HostCheck(settings);
}

// The check returns either the HostName it accepted or a Refusal, so holding a HostName is what
// acceptance means.
bool accepts(const HostCheck& check, const char* host) { return std::holds_alternative<HostName>(check.check(host)); }

TEST(HostCheck, LoopbackTheBoundAddressesTheMachinesNamesAndTheAllowedAreThisServer) {
  struct Case {
    const char* host;
    bool on_loopback, on_one_address, on_every_address;
  };
  const Case cases[] = {
      {"localhost:8080", true, true, true},
      {"display.localhost:8080", true, true, true},
      {"127.0.0.1:8080", true, true, true},
      {"127.3.2.1", true, true, true},
      {"[::1]:8080", true, true, true},
      {"[::ffff:127.0.0.1]:8080", true, true, true},
      {"192.168.1.20:8080", false, true, true},
      {"[fd00::20]:8080", false, false, true},
      {"192.168.1.21:8080", false, false, false},
      {"0.0.0.0:8080", false, false, false},
      {"cockpit-pc:8080", true, true, true},
      {"COCKPIT-PC.local", true, true, true},
      {"cockpit-pc.home.example", true, true, true},
      {"proxy.example", true, true, true},
      {"Proxy.Example.:443", true, true, true},
      {"rebind.evil.example:8080", false, false, false},
      {"localhost.evil.example", false, false, false},
      {"cockpit-pc.evil.example", false, false, false},
      {"2130706433", false, false, false},  // a number a browser would read as 127.0.0.1 sends that instead
  };
  const HostCheck loopback = check_bound_to("127.0.0.1", {"proxy.example"});
  const HostCheck one = check_bound_to("192.168.1.20", {"proxy.example"});
  const HostCheck every = check_bound_to("::", {"proxy.example"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(accepts(loopback, c.host), c.on_loopback);
    EXPECT_EQ(accepts(one, c.host), c.on_one_address);
    EXPECT_EQ(accepts(every, c.host), c.on_every_address);
  }
  EXPECT_TRUE(accepts(check_bound_to("0.0.0.0"), "192.168.1.20"));
}

TEST(HostCheck, AnotherNameIsRefusedSayingHowToAllowItAndAMissingOrBadHostIsABadRequest) {
  const HostCheck check = check_bound_to("0.0.0.0");
  const auto refusal = [&](std::optional<std::string_view> host) {
    // If the host were accepted, std::get would throw and the test would fail, so each call also
    // checks that there was a refusal.
    return std::get<HostCheck::Refusal>(check.check(host));
  };
  // 403 is for a well-formed name that is not this server's; 400 is for a Host that is absent,
  // empty or unreadable.
  EXPECT_EQ(refusal("rebind.evil.example:8080").status, 403);
  EXPECT_THAT(refusal("rebind.evil.example:8080").message,
              testing::HasSubstr("does not answer to the name rebind.evil.example"));
  EXPECT_THAT(refusal("rebind.evil.example:8080").message, testing::HasSubstr("--allow-host rebind.evil.example"));
  EXPECT_EQ(refusal(std::nullopt).status, 400);
  EXPECT_EQ(refusal("").status, 400);
  // A line break inside the value makes it unreadable as a name, so it is answered as a bad
  // request and not as an unknown host.
  EXPECT_EQ(refusal("evil.example\r\nX: y").status, 400);
}

TEST(HostCheck, TheMachinesAddressesAreReadAgainWhenAsked) {
  // The list is shared between the test and the callback, so an address added later is what the
  // callback returns next.
  auto addresses = std::make_shared<std::vector<boost::asio::ip::address>>();
  HostCheck check({make_address("0.0.0.0"), {}, "cockpit", [addresses] { return *addresses; }});
  EXPECT_FALSE(accepts(check, "10.1.2.3:8080"));
  addresses->push_back(make_address("10.1.2.3"));  // a network joined
  // The address is asked for again only after this call, so the test does not say whether a change
  // is noticed without it.
  check.refresh_addresses();
  EXPECT_TRUE(accepts(check, "10.1.2.3:8080"));
}

TEST(HostCheck, AnAllowedHostIsANameOrAddressWithOrWithoutItsPort) {
  EXPECT_EQ(read_allowed_host("proxy.example:8443").port, 8443);
  EXPECT_EQ(read_allowed_host("[fd00::1]").name, "fd00::1");
  try {
    read_allowed_host("https://proxy.example");
    // This is reached only when nothing was thrown; the option's value is a host, so a scheme in
    // front must be refused.
    ADD_FAILURE() << "taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("--allow-host https://proxy.example: no host name or address"));
  }
  // This one reads the real interfaces of the machine running the test, so it can ask only that
  // there are some.
  EXPECT_FALSE(interface_addresses().empty());  // loopback at least
}

}  // namespace
