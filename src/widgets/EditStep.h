#pragma once

#include <QString>

#include <functional>

// Runs a change that a widget makes to its table for the user (a commit, a paste, a cut, a drag, a sort), under the
// name the user knows it by, so that the owner can keep it as one step of its history. The default only runs it.
using EditStep = std::function<void(const QString& name, const std::function<void()>& change)>;

inline void runAsStep(const EditStep& step, const QString& name, const std::function<void()>& change) {
    if (step)
        step(name, change);
    else
        change();
}
