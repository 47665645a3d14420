/*
 * Builds the table that turns --backup and --restore into paths in a DeskRequest. The handlers and
 * the final check hold req by reference, so it must outlive the returned object. Each answers with
 * an empty string to accept, or with the complaint.
 */
#include "desk/shell/options.h"

#include <filesystem>

namespace {
// Named from where the program was started, before --docket moves elsewhere.
std::string FromStart(std::string_view path) {
  return std::filesystem::absolute(path).string();
}
}  // namespace

ProgramCommandLine DeskCommandLine(DeskRequest& req) {
  ProgramCommandLine cl;
  cl.program = "wxbdesk";
  cl.synopsis = "[--docket DIR] [--backup DIR | --restore SNAPSHOT]";
  cl.purpose = "The docket desk: entries, client/matter codes, lists and utilities.";
  cl.options = {
      {"--backup", "", "DIR", "copy the docket into a new dated folder under DIR, then end",
       [&req](std::string_view v) -> std::string {
         // An empty path must be refused here, because main takes an empty backupDir to mean that
         // no backup was asked for.
         if (v.empty()) return "--backup needs a folder";
         req.backupDir = FromStart(v);
         return {};
       }},
      {"--restore", "", "SNAPSHOT", "put a snapshot made by --backup back, after asking",
       [&req](std::string_view v) -> std::string {
         if (v.empty()) return "--restore needs a snapshot folder";
         req.restoreDir = FromStart(v);
         return {};
       }},
  };
  cl.check = [&req]() -> std::string {
    if (!req.backupDir.empty() && !req.restoreDir.empty())
      return "--backup and --restore go one at a time";
    return {};
  };
  return cl;
}
