// The interface has no code of its own; this unit gives the class its meta-object.
#include "ui/pages/navigator.h"
