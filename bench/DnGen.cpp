#include "bench/DnGen.h"
