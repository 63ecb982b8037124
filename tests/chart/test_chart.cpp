#include "platform/chart/chart.h"
#include <gtest/gtest.h>
