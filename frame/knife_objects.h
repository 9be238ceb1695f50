// KnifeMayUse: which objects of a document the knife may pick from or cut. The cut asks the
// host through its functions and the knife session reads the stand-in host's objects; both
// answer with this one rule.
#pragma once

// An object the knife may use is visible, not barred (a locked object is barred), and, while
// the host's "current object only" edit option is on, the current object. Each question is
// asked only while the answers so far allow: visible() first, then barred(), then is_current()
// last and only with cur_obj_only, so that a caller asking the host makes no call it need not.
template <typename Visible, typename Barred, typename IsCurrent>
inline bool KnifeMayUse(Visible visible, Barred barred, bool cur_obj_only, IsCurrent is_current) {
  return visible() && !barred() && (!cur_obj_only || is_current());
}
