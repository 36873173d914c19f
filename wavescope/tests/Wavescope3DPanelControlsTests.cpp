#include "ViewInputTestSupport.h"
