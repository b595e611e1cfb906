// The page's floating-point std::from_chars/to_chars (cmake/web/include/charconv) against the
// standard's rules, as the number readers of the game rely on them. Runs under node; exits 1 on
// the first wrong case.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAIL %s\n", what.c_str());
    ++failures;
  }
}

struct ParseCase {
  const char* text;
  std::chars_format format;
  std::errc error;
  double value;  // when parsed
  int used;      // characters read
};

}  // namespace

int main() {
  using F = std::chars_format;
  const double untouched = -7.5;
  const ParseCase cases[] = {
      {"12.5", F::general, std::errc{}, 12.5, 4},
      {"-0.25x", F::general, std::errc{}, -0.25, 5},
      {"1e3", F::general, std::errc{}, 1000, 3},
      {"1e3", F::fixed, std::errc{}, 1, 1},  // fixed stops before the exponent
      {"15", F::scientific, std::errc::invalid_argument, untouched, 0},
      {"inf", F::general, std::errc{}, INFINITY, 3},
      {" 1", F::general, std::errc::invalid_argument, untouched, 0},  // no leading blank
      {"+1", F::general, std::errc::invalid_argument, untouched, 0},  // no plus sign
      {"0x10", F::general, std::errc{}, 0, 1},                        // no hex prefix
      {"", F::general, std::errc::invalid_argument, untouched, 0},
      {"-", F::general, std::errc::invalid_argument, untouched, 0},
      {"abc", F::general, std::errc::invalid_argument, untouched, 0},
      {"1e999", F::general, std::errc::result_out_of_range, untouched, 5},
  };
  for (const ParseCase& c : cases) {
    double value = untouched;
    const char* end = c.text + std::strlen(c.text);
    auto [ptr, ec] = std::from_chars(c.text, end, value, c.format);
    std::string what = std::string("from_chars(\"") + c.text + "\")";
    Check(ec == c.error, what + " error");
    Check(ptr - c.text == (ec == std::errc::invalid_argument ? 0 : c.used), what + " end");
    Check(value == c.value || (std::isnan(value) && std::isnan(c.value)), what + " value");
  }
  float f = 0;
  const char* text = "0.1";
  Check(std::from_chars(text, text + 3, f).ec == std::errc{} && f == 0.1f, "from_chars float 0.1");

  // The shortest text that reads back as the same value.
  const float floats[] = {0.1f, 1.0f / 3, 1e-20f, 123456.f, -2.5f};
  for (float v : floats) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    float back = 0;
    std::from_chars(buffer, ptr, back);
    Check(ec == std::errc{} && back == v, "to_chars round trip of " + std::string(buffer, ptr));
  }
  char shortText[32];
  auto shortest = std::to_chars(shortText, shortText + sizeof shortText, 0.1f);
  Check(std::string(shortText, shortest.ptr) == "0.1", "to_chars(0.1f) is \"0.1\"");
  char tiny[2];
  Check(std::to_chars(tiny, tiny + 2, 1.25).ec == std::errc::value_too_large, "to_chars into too small a buffer");

  std::printf(failures ? "charconv: %d failed\n" : "charconv: all passed\n", failures);
  return failures ? 1 : 0;
}
