#include "catalog/DatanormModel.h"
