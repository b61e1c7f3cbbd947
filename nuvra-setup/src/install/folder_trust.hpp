#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "install/install_request.hpp"

// Who may change a folder, read from its security descriptor, and what the install does with the
// folder it is given. Nothing here touches the disk: the descriptors and facts are handed in, so
// that every rule can be checked without a file system that keeps access lists.
namespace nuvra_setup {

// SYSTEM, Administrators, the trusted installer service, CREATOR OWNER (whose entry only gives the
// maker of a file control over it), and `also` when given: the administrator running the install
// elevated.
bool is_trusted_sid(void* sid, void* also);

// Someone else than those owns the object, or an allowing entry gives them one of `rights` (entries
// that only pass on to what is made inside are skipped when `skip_inherit_only`). No access list,
// or an entry this check does not read, counts as allowing.
bool grants_others(void* security_descriptor, std::uint32_t rights, bool skip_inherit_only, void* also_trusted);

// Someone else than those could take the folder's entries away and put others in their place: they
// own it, may delete what it holds or change its access list, or (unless it is a drive's root,
// which cannot be renamed) may rename the folder itself. Entries that only pass on to what is made
// inside later do not count; an entry this check does not read counts as allowing.
bool lets_others_rename(void* security_descriptor, bool drive_root, void* also_trusted);

// What the install does with the folder it is given.
enum class InstallDirAction : std::uint8_t {
  InProgramFiles,  // made or used as it is, under Program Files' own access list
  Make,            // made with the protected access list in the same call
  Keep,            // exists and only administrators may change it or what it holds
  Reset,           // others may change it, but it holds only the suite's files: every entry's owner and list reset
  RefuseForeign,   // others may change it and it holds files of its own
  RefuseParent,    // a folder above it can be renamed by others
};

struct InstallDirFacts {
  bool in_program_files = false;
  bool parent_renamable = false;
  bool exists = false;
  bool others_may_write = false;  // to the folder or to anything in it
  bool only_suite_files = false;  // it is empty, or holds only what the install writes there
};

InstallDirAction install_dir_action(const InstallDirFacts& facts);

enum class InstallDirRefusal : int { ForeignFiles = 1, RenamableParent = 2 };

// An error code for the refusal; its message is the English text.
std::error_code make_error_code(InstallDirRefusal refusal);

// The text for the user when `error` is one of the refusals above, else none.
std::optional<std::string> install_dir_refusal_text(const std::error_code& error, Lang lang);

}  // namespace nuvra_setup

template <>
struct std::is_error_code_enum<nuvra_setup::InstallDirRefusal> : std::true_type {};
