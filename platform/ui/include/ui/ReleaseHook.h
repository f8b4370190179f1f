#pragma once
// An object the application object owns that must hear of its release before it is deleted: a form
// runs its destroy handler there, while the whole object still stands (a destructor could only reach
// the base's part of it).

namespace ui {

class ReleaseHook {
public:
    virtual ~ReleaseHook() = default;
    // Called once by LibraryApplication::release() and shutDown(), just before the delete.
    virtual void aboutToBeReleased() = 0;
};

} // namespace ui
