#pragma once

// The sport classifiers moved to one file; this name stays for the includes that use it.
#include "domain/assessment/SportClassifiers.h"
