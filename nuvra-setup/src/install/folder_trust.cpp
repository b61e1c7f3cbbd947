/*
 * Decides whether a security descriptor lets anyone beyond a fixed set of trusted SIDs change a
 * folder, and maps the facts gathered about an install folder to one action. grants_others does
 * the check, and lets_others_rename narrows it to the rights that allow taking or renaming
 * entries. Refusals travel as error codes of a private category, so install_dir_refusal_text can
 * tell them apart from system errors and word them in the user's language.
 */
#include "install/folder_trust.hpp"

#include <windows.h>

#include <sddl.h>

#include "texts/texts.hpp"
#include "win32_floor/local_memory.hpp"

namespace nuvra_setup {

namespace {

// Deleting entries, changing the list or the owner, or the rights that include them.
constexpr DWORD kTakeEntriesRights = FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_ALL | MAXIMUM_ALLOWED;

std::string text_of(InstallDirRefusal refusal, Lang lang) {
  if (refusal == InstallDirRefusal::ForeignFiles) {
    return pick(lang,
                "Thư mục này chứa tệp không phải của Nuvra Office và người dùng không phải quản trị viên có thể "
                "thay đổi nó. Hãy chọn một thư mục trống hoặc một thư mục mới.",
                "This folder holds files that are not Nuvra Office's, and users who are not administrators can "
                "change it. Choose an empty folder or a new one.");
  }
  return pick(lang,
              "Người dùng không phải quản trị viên có thể đổi tên hoặc thay đổi một thư mục chứa thư mục này. Hãy "
              "chọn thư mục khác, ví dụ trong Program Files.",
              "Users who are not administrators can rename or change a folder above this one. Choose another "
              "folder, e.g. in Program Files.");
}

// message is always English; install_dir_refusal_text gives the same texts in the chosen language.
struct RefusalCategory final : std::error_category {
  const char* name() const noexcept override { return "install folder"; }
  std::string message(int code) const override { return text_of(static_cast<InstallDirRefusal>(code), Lang::En); }
};

// A single instance, since error categories compare by address and install_dir_refusal_text
// matches on this one.
const RefusalCategory kRefusals{};

}  // namespace

bool is_trusted_sid(void* sid, void* also) {
  // The optional extra SID is checked first; with also null only the fixed list counts.
  if (also && EqualSid(sid, also)) return true;
  for (const wchar_t* text : {L"S-1-5-18", L"S-1-5-32-544",
                              L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", L"S-1-3-0"}) {
    win32_floor::LocalMemory trusted;
    // A string that fails to convert is skipped rather than failing the whole check.
    if (ConvertStringSidToSidW(text, &trusted.p) && EqualSid(sid, trusted.p)) return true;
  }
  return false;
}

bool grants_others(void* security_descriptor, std::uint32_t rights, bool skip_inherit_only, void* also_trusted) {
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  // Any failure to read the descriptor answers true, so doubt counts as others having access.
  if (!GetSecurityDescriptorOwner(security_descriptor, &owner, &defaulted)) return true;
  // The owner may always rewrite the access list.
  if (owner && !is_trusted_sid(owner, also_trusted)) return true;
  BOOL present = FALSE;
  PACL dacl = nullptr;
  if (!GetSecurityDescriptorDacl(security_descriptor, &present, &dacl, &defaulted)) return true;
  if (!present || dacl == nullptr) return true;  // no list: everyone may do anything
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    // Denying entries are skipped: they can only take rights away, never add any.
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return true;  // conditional, object: taken as allowing
    if (skip_inherit_only && (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if ((allowed->Mask & rights) == 0) continue;
    // The entry's SID begins at its SidStart member.
    if (!is_trusted_sid(const_cast<DWORD*>(&allowed->SidStart), also_trusted)) return true;
  }
  return false;
}

bool lets_others_rename(void* security_descriptor, bool drive_root, void* also_trusted) {
  // For a drive root DELETE is left out of the checked rights; for any other folder an entry
  // granting others only DELETE is enough.
  const DWORD rights = drive_root ? kTakeEntriesRights : kTakeEntriesRights | DELETE;
  return grants_others(security_descriptor, rights, true, also_trusted);
}

// The checks run in fixed precedence: a folder in Program Files gives InProgramFiles even when its
// parent is renamable, and a missing folder gives Make before any write check applies.
InstallDirAction install_dir_action(const InstallDirFacts& facts) {
  if (facts.in_program_files) return InstallDirAction::InProgramFiles;
  if (facts.parent_renamable) return InstallDirAction::RefuseParent;
  if (!facts.exists) return InstallDirAction::Make;
  if (!facts.others_may_write) return InstallDirAction::Keep;
  return facts.only_suite_files ? InstallDirAction::Reset : InstallDirAction::RefuseForeign;
}

std::error_code make_error_code(InstallDirRefusal refusal) { return {static_cast<int>(refusal), kRefusals}; }

std::optional<std::string> install_dir_refusal_text(const std::error_code& error, Lang lang) {
  if (error.category() != kRefusals) return std::nullopt;
  return text_of(static_cast<InstallDirRefusal>(error.value()), lang);
}

}  // namespace nuvra_setup
