// Compiles the class declaration on its own in this layer.
#include "control/auxiliar_class.hpp"
