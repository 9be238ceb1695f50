// kMaxCutCorners: the largest face the knife splits; larger faces are left whole. Below the knife
// and the commands alike, since the commands say which faces it left.
#pragma once

constexpr int kMaxCutCorners = 4;
