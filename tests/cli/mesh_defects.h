// What a clean mesh must not hold, found the slow, obvious way: the tests' own judge.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/object.h"

// Each vertex from first_vertex on that lies inside an edge of a face it is no corner of (a
// T-junction), as "vertex V on edge A-B of face F".
std::vector<std::string> TJunctions(const standin::Object& object, int32_t first_vertex = 0);

// The sum of the live faces' areas (each as the length of its corners' cross-product sum / 2),
// and the least of them (0 for an object of no face of three or more corners).
double TotalArea(const standin::Object& object);
double SmallestFaceArea(const standin::Object& object);
