#include <engine/Parameters.h>
#include <gtest/gtest.h>
