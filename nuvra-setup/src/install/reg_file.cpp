#include "install/reg_file.hpp"

#include <algorithm>
#include <cstdio>

#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/payload_sizes.hpp"
#include "install/suite_names.hpp"
#include "install/version.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

constexpr std::string_view kSoftware = "HKEY_LOCAL_MACHINE\\SOFTWARE";
constexpr std::string_view kCapabilities = "SOFTWARE\\Nuvra Office\\Capabilities";

std::string dword(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(value));
  return buffer;
}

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
  return lang == Lang::Vi ? "Giá trị đăng ký không được chứa dấu xuống dòng."
                          : "A registry value cannot contain a line break.";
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
  const std::string suite_icon = in_dir("icons\\nuvra-office.ico");
  bool ok = true;
  const auto s = [&ok](std::string_view tail) {
    auto quoted = reg_string(tail);
    ok = ok && quoted.has_value();
    return quoted.value_or("\"\"");
  };

  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";

  ok &= section(text, "HKEY_LOCAL_MACHINE\\" + unicode::to_utf8(kUninstallKey),
          {{"DisplayName", s("Nuvra Office")},
           {"DisplayVersion", s(kProgramVersion)},
           {"Publisher", s("Nuvra Office")},
           {"DisplayIcon", s(suite_icon)},
           {"InstallLocation", s(dir)},
           {"UninstallString", s(key("\"", in_dir(unicode::to_utf8(kUninstallerName)), "\" --uninstall"))},
           {"NoModify", dword(1)},
           {"NoRepair", dword(1)},
           {"EstimatedSize", dword(static_cast<std::uint32_t>(std::min<std::uint64_t>(required / 1024, 0xFFFFFFFF)))}});

  std::vector<RegValue> associations;  // (".ext", ProgID) in the order written
  for (const AppId app : request.apps) {
    const std::string exe(exe_name(app));
    const std::string exe_path = in_dir(exe);
    const std::string title = nuvra_core::app_title(app, lang);
    const std::string open_command = key("\"", exe_path, "\" \"%1\"");
    const std::string application = key(kSoftware, "\\Classes\\Applications\\", exe);

    ok &= section(text, key(kSoftware, "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\", exe),
            {{"", s(exe_path)}, {"Path", s(dir)}});
    ok &= section(text, application, {{"FriendlyAppName", s(title)}});
    ok &= section(text, key(application, "\\shell\\open\\command"), {{"", s(open_command)}});
    ok &= reg_section(text, key(application, "\\SupportedTypes"), reg_supported_types(extensions(app)));

    if (!request.file_associations) continue;

    const std::string id(prog_id(app));
    const std::string type(type_name(app, lang));
    const std::string prog = key(kSoftware, "\\Classes\\", id);
    ok &= section(text, prog, {{"", s(type)}, {"FriendlyTypeName", s(type)}});
    ok &= section(text, key(prog, "\\DefaultIcon"), {{"", s(in_dir(key("icons\\", file_icon(app))))}});
    ok &= section(text, key(prog, "\\shell\\open"), {{"FriendlyAppName", s(title)}});
    ok &= section(text, key(prog, "\\shell\\open\\command"), {{"", s(open_command)}});
    if (request.shell_extension && app != AppId::Pdf) {
      ok &= section(text, key(prog, "\\ShellEx\\", kThumbnailHandlerIid), {{"", s(kThumbnailProviderClsid)}});
    }
    for (const std::string_view ext : extensions(app)) {
      ok &= section(text, key(kSoftware, "\\Classes\\.", ext, "\\OpenWithProgids"), {{id, "hex(0):"}});
      associations.push_back({key(".", ext), id});
    }
    if (app == AppId::GhiChu) {
      const std::string nbk = key(kSoftware, "\\Classes\\.nbk");
      ok &= section(text, nbk, {{"", s(id)}, {"Content Type", s("application/vnd.nuvraoffice.notebook")}});
      if (request.shell_extension) {
        ok &= section(text, key(nbk, "\\ShellEx\\", kThumbnailHandlerIid), {{"", s(kThumbnailProviderClsid)}});
      }
    }
  }

  if (request.shell_extension) {
    const std::string clsid = key(kSoftware, "\\Classes\\CLSID\\", kThumbnailProviderClsid);
    ok &= section(text, clsid, {{"", s("Nuvra Office Thumbnail Provider")}});
    ok &= section(text, key(clsid, "\\InprocServer32"),
            {{"", s(in_dir("nuvra_shell.dll"))}, {"ThreadingModel", s("Apartment")}});
  }

  if (request.file_associations && !associations.empty()) {
    const std::string capabilities = key("HKEY_LOCAL_MACHINE\\", kCapabilities);
    ok &= section(text, capabilities,
            {{"ApplicationName", s("Nuvra Office")},
             {"ApplicationDescription",
              s(lang == Lang::Vi ? "Bộ ứng dụng văn phòng của người Việt" : "Office suite made in Vietnam")},
             {"ApplicationIcon", s(suite_icon)}});
    std::vector<RegValue> file_associations;
    for (const auto& a : associations) file_associations.push_back({a.name, s(a.data)});
    ok &= reg_section(text, key(capabilities, "\\FileAssociations"), file_associations);
    ok &= section(text, key(kSoftware, "\\RegisteredApplications"), {{"Nuvra Office", s(kCapabilities)}});
  }
  if (!ok) return std::nullopt;
  return text;
}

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
