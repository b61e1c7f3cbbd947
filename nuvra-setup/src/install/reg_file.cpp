/*
 * Builds the text of a .reg file for an install: the uninstall entry, each chosen app's paths and
 * open command, and optionally file associations, the thumbnail handler and the suite's
 * capabilities. Each key goes through reg_section, which reports whether every name and value
 * could be quoted. Any failure makes build_reg_file return none instead of partial text.
 * reg_file_bytes then encodes the text as UTF-16LE with a byte order mark.
 */
#include "install/reg_file.hpp"

#include <algorithm>
#include <cstdio>

#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/payload_sizes.hpp"
#include "install/suite_names.hpp"
#include "install/version.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

// Formats a .reg DWORD as eight lower-case hex digits, e.g. 1 gives dword:00000001.
std::string dword(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(value));
  return buffer;
}

// Joins up to four pieces; the unused ones are empty.
std::string key(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {}) {
  std::string out(a);
  out += b;
  out += c;
  out += d;
  return out;
}

bool section(std::string& text, const std::string& key_path, std::initializer_list<RegValue> values) {
  return reg_section(text, key_path, std::span<const RegValue>(values.begin(), values.size()));
}

}  // namespace

bool reg_section(std::string& text, std::string_view key_path, std::span<const RegValue> values) {
  bool ok = true;
  text += '[';
  text += key_path;
  text += "]\r\n";
  for (const auto& v : values) {
    // An empty name writes @, the key's default value. A name reg_string cannot quote is written
    // as an empty quoted name and makes the result false, so the text stays well formed while the
    // failure is reported.
    const auto name = v.name.empty() ? std::optional<std::string>("@") : reg_string(v.name);
    ok = ok && name.has_value();
    text += name.value_or("\"\"");
    text += '=';
    text += v.data;
    text += "\r\n";
  }
  text += "\r\n";
  return ok;
}

std::string reg_line_break_error(Lang lang) {
  return pick(lang, "Giá trị đăng ký không được chứa dấu xuống dòng.", "A registry value cannot contain a line break.");
}

std::optional<std::string> build_reg_file(const InstallRequest& request) {
  return build_reg_file(request, required_bytes(request.apps, request.shell_extension));
}

std::optional<std::string> build_reg_file(const InstallRequest& request, std::uint64_t required) {
  const Lang lang = request.lang;
  const std::string dir = win_path::display(request.dir);
  // A folder that already ends in a separator (a drive root) gets no second one.
  const bool dir_ends_in_separator = win_path::ends_with_separator(request.dir);
  const auto in_dir = [&](std::string_view tail) {
    return dir_ends_in_separator ? key(dir, tail) : key(dir, "\\", tail);
  };
  const std::string icons = unicode::to_utf8(kIconsFolderName);
  const auto icon_in_dir = [&](std::string_view file) { return in_dir(key(icons, "\\", file)); };
  const std::string suite_icon = icon_in_dir(kSuiteIconFile);
  bool ok = true;
  // Quotes a value, writing an empty string where reg_string fails and recording that in ok, so
  // building goes on and the result is dropped at the end.
  const auto s = [&ok](std::string_view tail) {
    auto quoted = reg_string(tail);
    ok = ok && quoted.has_value();
    return quoted.value_or("\"\"");
  };

  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";

  // EstimatedSize is in KiB and clamped to a DWORD: 50 MiB required gives 51200, written as
  // dword:0000c800.
  ok &= section(text, reg_key::uninstall_entry(),
          {{"DisplayName", s(kSuiteName)},
           {"DisplayVersion", s(kProgramVersion)},
           {"Publisher", s(kSuiteName)},
           {"DisplayIcon", s(suite_icon)},
           {"InstallLocation", s(dir)},
           {"UninstallString", s(key("\"", in_dir(unicode::to_utf8(kUninstallerName)), "\" --uninstall"))},
           {"NoModify", dword(1)},
           {"NoRepair", dword(1)},
           {"EstimatedSize", dword(static_cast<std::uint32_t>(std::min<std::uint64_t>(required / 1024, 0xFFFFFFFF)))}});

  // Each entry holds the extension with its dot as name and the raw ProgID as data; the data is
  // quoted only when the FileAssociations key is written.
  std::vector<RegValue> associations;  // (".ext", ProgID) in the order written
  for (const AppId app : request.apps) {
    const std::string exe(exe_name(app));
    const std::string exe_path = in_dir(exe);
    const std::string title = nuvra_core::app_title(app, lang);
    const std::string open_command = key("\"", exe_path, "\" \"%1\"");
    const std::string application = reg_key::application(app);

    ok &= section(text, reg_key::app_path(app),
            {{"", s(exe_path)}, {"Path", s(dir)}});
    ok &= section(text, application, {{"FriendlyAppName", s(title)}});
    ok &= section(text, key(application, "\\shell\\open\\command"), {{"", s(open_command)}});
    ok &= reg_section(text, key(application, "\\SupportedTypes"), reg_supported_types(extensions(app)));

    if (!request.file_associations) continue;

    const std::string id(prog_id(app));
    const std::string type(type_name(app, lang));
    const std::string prog = reg_key::prog_id(app);
    ok &= section(text, prog, {{"", s(type)}, {"FriendlyTypeName", s(type)}});
    ok &= section(text, key(prog, "\\DefaultIcon"), {{"", s(icon_in_dir(file_icon(app)))}});
    ok &= section(text, key(prog, "\\shell\\open"), {{"FriendlyAppName", s(title)}});
    ok &= section(text, key(prog, "\\shell\\open\\command"), {{"", s(open_command)}});
    // The thumbnail handler is registered for every chosen app's type except Pdf's.
    if (request.shell_extension && app != AppId::Pdf) {
      ok &= section(text, key(prog, "\\ShellEx\\", kThumbnailHandlerIid), {{"", s(kThumbnailProviderClsid)}});
    }
    for (const std::string_view ext : extensions(app)) {
      // Each extension lists the ProgID under OpenWithProgids with an empty REG_NONE value,
      // hex(0).
      ok &= section(text, reg_key::open_with_prog_ids(ext), {{id, "hex(0):"}});
      associations.push_back({key(".", ext), id});
    }
    // Only kOwnFileTypeApp gets its own file type key with a content type and, when the shell
    // extension is chosen, the thumbnail handler.
    if (app == kOwnFileTypeApp) {
      const std::string nbk = reg_key::own_file_type();
      ok &= section(text, nbk, {{"", s(id)}, {"Content Type", s("application/vnd.nuvraoffice.notebook")}});
      if (request.shell_extension) {
        ok &= section(text, key(nbk, "\\ShellEx\\", kThumbnailHandlerIid), {{"", s(kThumbnailProviderClsid)}});
      }
    }
  }

  if (request.shell_extension) {
    const std::string clsid = reg_key::thumbnail_provider();
    ok &= section(text, clsid, {{"", s("Nuvra Office Thumbnail Provider")}});
    ok &= section(text, key(clsid, "\\InprocServer32"),
            {{"", s(in_dir(kShellExtensionFile))}, {"ThreadingModel", s("Apartment")}});
  }

  // With no association written there is nothing to list, so the capabilities and the registered
  // application entry are skipped; this also covers a request with no apps.
  if (request.file_associations && !associations.empty()) {
    const std::string capabilities = reg_key::capabilities();
    ok &= section(text, capabilities,
            {{"ApplicationName", s(kSuiteName)},
             {"ApplicationDescription",
              s(pick(lang, "Bộ ứng dụng văn phòng của người Việt", "Office suite made in Vietnam"))},
             {"ApplicationIcon", s(suite_icon)}});
    std::vector<RegValue> file_associations;
    for (const auto& a : associations) file_associations.push_back({a.name, s(a.data)});
    ok &= reg_section(text, key(capabilities, "\\FileAssociations"), file_associations);
    ok &= section(text, reg_key::registered_applications(),
                  {{std::string(kSuiteName), s(reg_key::capabilities_relative())}});
  }
  if (!ok) return std::nullopt;
  return text;
}

// Encodes the text as UTF-16LE: the byte order mark FF FE, then each wide unit low byte first, so
// A becomes 41 00.
std::vector<std::uint8_t> reg_file_bytes(std::string_view text) {
  const std::wstring units = unicode::to_wide(text);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 + units.size() * 2);
  bytes.push_back(0xFF);
  bytes.push_back(0xFE);
  for (const wchar_t u : units) {
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((static_cast<unsigned>(u) >> 8) & 0xFF));
  }
  return bytes;
}

}  // namespace nuvra_setup
