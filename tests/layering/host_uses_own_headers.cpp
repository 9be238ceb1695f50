// The stand-in host sees its own headers.
#include "host/document.h"
