/*
 * Writes the PowerShell fallback that saves the links: a WScript.Shell COM object creates each
 * one. Setting the error preference to Stop makes the first failing command end the script.
 */
#include "install/shortcut_script.hpp"

#include "install/ps_quote.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

std::string shortcut_script(std::span<const ShortcutSpec> links) {
  std::string text =
      "$ErrorActionPreference = 'Stop'\n"
      "$ws = New-Object -ComObject WScript.Shell\n";
  // Paths go through ps_quote and other text through ps_quote_text, and ",0" is added to the icon
  // path as its index.
  for (const auto& l : links) {
    text += "$l = $ws.CreateShortcut(" + ps_quote(l.link) + "); $l.TargetPath = " + ps_quote(l.target) +
            "; $l.Arguments = " + ps_quote_text(l.args) +
            "; $l.IconLocation = " + ps_quote_text(unicode::to_utf8(l.icon.native()) + ",0") +
            "; $l.Description = " + ps_quote_text(l.description) +
            "; $l.WorkingDirectory = " + ps_quote(l.working_dir) + "; $l.Save()\n";
  }
  return text;
}

std::vector<std::uint8_t> shortcut_script_bytes(std::span<const ShortcutSpec> links) {
  // The byte-order mark makes the script's non-ASCII paths and titles be read as UTF-8.
  const std::string text = "\xEF\xBB\xBF" + shortcut_script(links);
  return {text.begin(), text.end()};
}

}  // namespace nuvra_setup
