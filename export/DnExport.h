// Columns of the article grid and the export, cell values, and the CSV and XLSX writers.
#pragma once

#include "catalog/DatanormModel.h"
