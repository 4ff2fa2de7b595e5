#include "export/DnExport.h"
