/*
 * Keeps one process-wide test in a function-local static, which exists from its first use, whoever
 * calls first.
 */
#include "shell/AuxSubjectUse.h"

namespace {

AuxSubjectUseTest& installed() {
    static AuxSubjectUseTest test;
    return test;
}

}  // namespace

void RegisterAuxSubjectUseTest(AuxSubjectUseTest test) { installed() = std::move(test); }

const AuxSubjectUseTest& RegisteredAuxSubjectUseTest() { return installed(); }
