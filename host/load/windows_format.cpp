#include "host/load/windows_format.h"

#include <algorithm>
#include <utility>

namespace {

// Text that stops growing at the limit, as the 1024-byte buffer does.
class LimitedText {
 public:
  std::size_t room() const { return kWindowsFormatMaxLength - text_.size(); }
  void put(char c, std::size_t count = 1) { text_.append(std::min(count, room()), c); }
  void put(std::string_view s) { text_.append(s.substr(0, room())); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Widths and precisions stop growing here, so that no number in a format can
// overflow; a larger one would only differ on a string longer than this.
constexpr std::size_t kLargestField = 65535;

enum class SizePrefix { none, h, l };

struct Field {
  bool left = false;
  bool zero = false;
  bool alternate = false;
  std::size_t width = 0;
  bool has_precision = false;
  std::size_t precision = 0;
  SizePrefix size = SizePrefix::none;
};

// Reads the digits at format[at], moving at past them.
std::size_t read_number(std::string_view format, std::size_t& at) {
  std::size_t value = 0;
  while (at < format.size() && format[at] >= '0' && format[at] <= '9')
    value = std::min(kLargestField, value * 10 + std::size_t(format[at++] - '0'));
  return value;
}

// Pads text to the field's width: spaces, or zeros with the 0 flag (on %s and
// %c too, as Windows' formatters do), after the text when left-justified.
void put_padded(LimitedText& out, const Field& field, std::string_view text) {
  const std::size_t padding = field.width > text.size() ? field.width - text.size() : 0;
  if (field.left) {
    out.put(text);
    out.put(' ', padding);
  } else {
    out.put(field.zero ? '0' : ' ', padding);
    out.put(text);
  }
}

void put_integer(LimitedText& out, const Field& field, char conversion, std::uint32_t word) {
  if (field.size == SizePrefix::h) word &= 0xFFFF;
  bool negative = false;
  std::uint32_t magnitude = word;
  if (conversion == 'd' || conversion == 'i') {
    const std::int32_t value = field.size == SizePrefix::h ? std::int16_t(word) : std::int32_t(word);
    negative = value < 0;
    magnitude = negative ? 0u - std::uint32_t(value) : std::uint32_t(value);
  }
  const bool hex = conversion == 'x' || conversion == 'X';
  const std::uint32_t base = hex ? 16 : 10;
  const char* digit_set = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";

  // As in C: precision 0 prints no digits for 0, and # adds no prefix to 0.
  char digits[10];
  std::size_t count = 0;
  for (std::uint32_t rest = magnitude; rest != 0; rest /= base) digits[count++] = digit_set[rest % base];
  if (magnitude == 0 && !(field.has_precision && field.precision == 0)) digits[count++] = '0';
  std::reverse(digits, digits + count);

  const std::string_view hex_prefix = conversion == 'X' ? "0X" : "0x";
  const std::string_view sign = negative ? "-" : field.alternate && hex && magnitude != 0 ? hex_prefix : "";
  const std::size_t leading_zeros = field.precision > count ? field.precision - count : 0;
  const std::size_t length = sign.size() + leading_zeros + count;
  const std::size_t padding = field.width > length ? field.width - length : 0;

  // The 0 flag pads between sign and digits, and gives way to - and to a precision.
  const bool zero_padded = field.zero && !field.left && !field.has_precision;
  if (!field.left && !zero_padded) out.put(' ', padding);
  out.put(sign);
  out.put('0', leading_zeros + (zero_padded ? padding : 0));
  out.put(std::string_view(digits, count));
  if (field.left) out.put(' ', padding);
}

void put_string(LimitedText& out, const Field& field, std::uint32_t address, FormatArguments& arguments) {
  // Reads no further than the output can show or the width's padding depends on.
  std::size_t wanted = std::max(out.room(), field.width);
  if (field.has_precision) wanted = std::min(wanted, field.precision);
  // A NULL pointer prints "(null)", as Windows does: a module that passes one
  // still gets the text Windows would have given it, rather than a fault.
  std::string text = address == 0 ? std::string("(null)")
                     : wanted == 0  ? std::string()
                                    : arguments.string_at(address, wanted);
  if (text.size() > wanted) text.resize(wanted);
  put_padded(out, field, text);
}

}  // namespace

std::string windows_format(std::string_view format, FormatArguments& arguments) {
  LimitedText out;
  std::size_t at = 0;
  while (at < format.size() && out.room() > 0) {
    if (format[at] != '%') {
      out.put(format[at++]);
      continue;
    }
    ++at;
    Field field;
    for (; at < format.size(); ++at) {
      if (format[at] == '-') field.left = true;
      else if (format[at] == '0') field.zero = true;
      else if (format[at] == '#') field.alternate = true;
      else break;
    }
    field.width = read_number(format, at);
    if (at < format.size() && format[at] == '.') {
      ++at;
      field.has_precision = true;
      field.precision = read_number(format, at);
    }
    if (at < format.size() && (format[at] == 'h' || format[at] == 'l'))
      field.size = format[at++] == 'h' ? SizePrefix::h : SizePrefix::l;
    // A format that ends inside a conversion has nothing more to write.
    if (at == format.size()) break;

    const char conversion = format[at++];
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        put_integer(out, field, conversion, arguments.next_word());
        break;
      case 'c':
      case 'C':
      case 's':
      case 'S': {
        const std::uint32_t word = arguments.next_word();
        // In wsprintfA, %lc %ls %C %S take wide text (%hC %hS narrow), which this
        // host does not convert: the word is taken so that later arguments stay
        // in step, and nothing is written.
        const bool upper = conversion == 'C' || conversion == 'S';
        if (field.size == SizePrefix::l || (upper && field.size != SizePrefix::h)) break;
        if (conversion == 'c' || conversion == 'C') put_padded(out, field, std::string(1, char(word)));
        else put_string(out, field, word, arguments);
        break;
      }
      default:
        // Anything else after the % (%% itself, a * width, %f, %+d's +) is no
        // conversion for wsprintfA: the character is copied alone, without the %
        // or the flags, width and precision read before it, and takes no
        // argument. So "%%" gives "%", "%*d" gives "*d" and "%5y" gives "y".
        out.put(conversion);
        break;
    }
  }
  return out.take();
}
