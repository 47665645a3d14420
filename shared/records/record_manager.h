// Everything the record manager offers: status and the fatal report, data files,
// indexes and the page stack.
#pragma once
#include "shared/records/access.h"
#include "shared/records/data_file.h"
#include "shared/records/index_build.h"
#include "shared/records/index_file.h"
#include "shared/records/page_stack.h"
