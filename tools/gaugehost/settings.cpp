/*
 * Turns --set texts into variable ids and numbers and writes them to a simulation. The option only
 * collects the texts; parsing waits until apply_settings runs, so a malformed text is reported
 * then, as a CLI11 validation error.
 */
#include "tools/gaugehost/settings.h"

#include "tools/gaugehost/finite_number.h"

Setting parse_setting(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw CLI::ValidationError("--set", "expected NAME=VALUE or ID=VALUE, got '" + text + "'");
  try {
    std::size_t used = 0;
    const CatalogueVariable* known = find_catalogue_variable(std::string_view(text).substr(0, eq));
    // A catalogue name wins over a number. Base 0 also takes hex: 0x10=2.5 gives id 16 and value
    // 2.5.
    const unsigned long id = known != nullptr ? known->id : std::stoul(text.substr(0, eq), &used, 0);
    // The whole left side must be used up, so 12x=1 fails with used 2 against eq 3.
    if ((known == nullptr && used != eq) || id > 0xFFFFFFFFul) throw std::invalid_argument("id");
    const std::string value_text = text.substr(eq + 1);
    const double value = std::stod(value_text, &used);
    if (used != value_text.size()) throw std::invalid_argument("value");
    if (const std::string refusal = finite_number_refusal(value_text); !refusal.empty())
      throw CLI::ValidationError("--set", "'" + text + "': " + refusal);
    return {std::uint32_t(id), value};
  } catch (const CLI::ValidationError&) {
    // Keeps the more specific message from being replaced by the general one below.
    throw;
  } catch (const std::exception&) {
    throw CLI::ValidationError(
        "--set", "expected NAME=VALUE or ID=VALUE with a variable's name or id and a number, got '" + text + "'");
  }
}

void add_settings_option(CLI::App& command, std::vector<std::string>& settings, const char* when) {
  command.add_option("--set", settings,
                     std::string("set a simulation variable, by its name or id, to VALUE ") + when + " (NAME=VALUE or ID=VALUE)");
}

void apply_settings(Simulation& simulation, const std::vector<std::string>& settings) {
  for (const std::string& text : settings) {
    const Setting setting = parse_setting(text);
    simulation.set(setting.id, setting.value);
  }
}
