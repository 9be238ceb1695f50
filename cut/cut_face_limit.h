// kMaxCutCorners: the largest face the knife splits; larger faces are left whole.
#pragma once

constexpr int kMaxCutCorners = 4;
