/*
 * Opens a UDP socket and runs one thread that, in turn, waits briefly for a datagram, files it by
 * its header and sends the replies that have come due. The test's thread sets values and reads
 * copies of the logs meanwhile, so both sides take one mutex for the subscriptions, values and
 * logs. A subscription taken in one pass gets its first reply in that same pass. No lock is held
 * while sending or while the command callback runs.
 */
#include "tests/support/stand_in_xplane_udp.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

double clock_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each byte goes through uint8_t first, since a signed char of 0x80 or more would widen with ones
// and spoil the higher bytes. Bytes 14 00 00 00 (hex) give 20. The caller has checked that four
// bytes are there.
std::uint32_t little_endian_word(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

void put_little_endian_word(std::string& out, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) out += char(word >> (8 * i));
}

// Copies the bits and does not convert the number: 0x3F800000 becomes 1.0.
float float_of(std::uint32_t word) {
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

std::uint32_t word_of(float value) {
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// The text of a NUL-padded field: up to its first NUL.
std::string padded_text(const std::string& bytes, std::size_t at, std::size_t size) {
  const std::string field = bytes.substr(at, size);
  // With no NUL in the field, find gives npos and the whole field is the text.
  return field.substr(0, field.find('\0'));
}

}  // namespace

StandInXPlaneUdp::StandInXPlaneUdp(const std::string& address) {
  socket_ = socket(AF_INET, SOCK_DGRAM, 0);
  // The zeroed port asks the system for a free one, which getsockname reads back below.
  sockaddr_in at{};
  at.sin_family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1) throw std::invalid_argument("no address " + address);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) throw std::runtime_error("cannot bind");
  socklen_t size = sizeof at;
  getsockname(socket_, reinterpret_cast<sockaddr*>(&at), &size);
  port_ = ntohs(at.sin_port);
  // Started last, so that run() finds the socket and port set.
  thread_ = std::thread([this] { run(); });
}

StandInXPlaneUdp::~StandInXPlaneUdp() {
  stop_ = true;
  // The thread sees stop_ after at most one short poll; joining before the close keeps it from
  // using a closed descriptor.
  thread_.join();
  close(socket_);
}

void StandInXPlaneUdp::run() {
  char buffer[2048];
  while (!stop_) {
    pollfd ready{socket_, POLLIN, 0};
    // The one-millisecond timeout bounds how late a due reply goes out when no packet comes.
    if (poll(&ready, 1, 1) == 1) {
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (n >= 0) take(std::string(buffer, std::size_t(n)), from);
    }
    reply_due();
  }
}

// The callback is copied under the lock and called after it, so it may itself call set() or
// value() without a deadlock.
void StandInXPlaneUdp::take(const std::string& packet, const sockaddr_in& from) {
  const std::string header = packet.substr(0, 5);
  std::function<void(const std::string&)> act;
  std::string command;
  {
    const std::lock_guard lock(mutex_);
    // The explicit length 5 keeps the NUL in the comparison string; without it the string would
    // end after four characters and match no header.
    if (header == std::string("RREF\0", 5) && packet.size() == 413) {
      ++subscribe_packets_;
      const int frequency = int(little_endian_word(packet, 5));
      const int index = int(little_endian_word(packet, 9));
      const std::string path = padded_text(packet, 13, 400);
      // One subscription per index and sender: a new one replaces it; frequency 0 ends it.
      std::erase_if(subscribed_, [&](const Subscribed& s) {
        return s.subscription.index == index && s.to.sin_port == from.sin_port && s.to.sin_addr.s_addr == from.sin_addr.s_addr;
      });
      // Due at once: reply_due() follows in the same pass.
      if (frequency > 0) subscribed_.push_back({{frequency, index, path, ntohs(from.sin_port)}, from, clock_seconds()});
    } else if (header == std::string("DREF\0", 5) && packet.size() == 509) {
      const Write write{padded_text(packet, 9, 500), float_of(little_endian_word(packet, 5))};
      writes_.push_back(write);
      values_[write.path] = write.value;
    } else if (header == std::string("CMND\0", 5) && packet.size() > 6 && packet.back() == '\0' &&
               packet.find('\0', 5) == packet.size() - 1) {
      // The one NUL after the header must be the last byte. For "CMND\0a/b\0", 9 bytes, the path
      // is the 3 from offset 5.
      command = packet.substr(5, packet.size() - 6);
      commands_.push_back(command);
      act = on_command_;
    } else {
      ++unread_;
    }
  }
  changed_.notify_all();
  if (act) act(command);
}

void StandInXPlaneUdp::reply_due() {
  if (silent_) return;
  const double now = clock_seconds();
  std::map<std::pair<std::uint32_t, std::uint16_t>, std::pair<sockaddr_in, std::string>> replies;  // by destination
  {
    const std::lock_guard lock(mutex_);
    for (Subscribed& s : subscribed_) {
      if (now < s.next_due) continue;
      // Counts from the last due time, so small delays do not add up, but never into the past, so
      // missed replies are not made up in a burst. At 20 a second, due at 10.00 and handled at
      // 10.01, the next is due at 10.05; handled at 10.20, it is due at 10.20.
      s.next_due = std::max(s.next_due + 1.0 / s.subscription.frequency, now);
      auto& [to, reply] = replies[{s.to.sin_addr.s_addr, s.to.sin_port}];
      // Subscriptions due together for one destination share a datagram: three make 5 + 3 * 8 = 29
      // bytes.
      if (reply.empty()) reply = "RREF,";
      to = s.to;
      const auto value = values_.find(s.subscription.path);
      put_little_endian_word(reply, std::uint32_t(s.subscription.index));
      put_little_endian_word(reply, word_of(value == values_.end() ? 0.0f : value->second));
    }
  }
  for (const auto& [key, reply] : replies)
    sendto(socket_, reply.second.data(), reply.second.size(), 0, reinterpret_cast<const sockaddr*>(&reply.first),
           sizeof reply.first);
}

void StandInXPlaneUdp::set(const std::string& path, float value) {
  const std::lock_guard lock(mutex_);
  values_[path] = value;
}

float StandInXPlaneUdp::value(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(path);
  return found == values_.end() ? 0.0f : found->second;
}

std::vector<StandInXPlaneUdp::Subscription> StandInXPlaneUdp::subscriptions() const {
  const std::lock_guard lock(mutex_);
  std::vector<Subscription> list;
  for (const Subscribed& s : subscribed_) list.push_back(s.subscription);
  return list;
}

std::size_t StandInXPlaneUdp::subscribe_packets() const {
  const std::lock_guard lock(mutex_);
  return subscribe_packets_;
}

std::vector<std::string> StandInXPlaneUdp::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<StandInXPlaneUdp::Write> StandInXPlaneUdp::writes() const {
  const std::lock_guard lock(mutex_);
  return writes_;
}

std::size_t StandInXPlaneUdp::unread_packets() const {
  const std::lock_guard lock(mutex_);
  return unread_;
}

void StandInXPlaneUdp::on_command(std::function<void(const std::string& command)> act) {
  const std::lock_guard lock(mutex_);
  on_command_ = std::move(act);
}

void StandInXPlaneUdp::forget_subscriptions() {
  const std::lock_guard lock(mutex_);
  subscribed_.clear();
}

void StandInXPlaneUdp::forget_subscription(const std::string& path) {
  const std::lock_guard lock(mutex_);
  std::erase_if(subscribed_, [&](const Subscribed& s) { return s.subscription.path == path; });
}

void StandInXPlaneUdp::send_raw(int port, const std::string& bytes) const {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(std::uint16_t(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// The condition runs without the lock, so it may call the locking accessors. The 5 ms wait also
// catches changes that notify nobody, and the last check one that came just at the deadline.
bool StandInXPlaneUdp::wait_until(const std::function<bool()>& condition) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(5));
  }
  return condition();
}
