/*
 * Holds the one shared listener whose operations all do nothing.
 */
#include "app/params/param_listener.h"

namespace vorante {

param_listener& null_param_listener() {
  static param_listener listener;
  return listener;
}

}  // namespace vorante
