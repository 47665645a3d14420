// Main menu L: the docket over a date range in due-date order, on the screen, on the
// printer or into a file of the current folder.
#pragma once
#include <string>
#include <string_view>

// Why a typed name cannot take the listing, or empty when it can: it must be a plain
// file name of the current folder (letters, digits, '.', '_' and '-', not starting with
// '.'), not one of the system's own WXB files in any case, and not a link or a device.
std::string ListingFileProblem(std::string_view name);
