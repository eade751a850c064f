#include "app/CallPoints.h"

#include "accountsets/AuxSubjects.h"
#include "shell/AuxSubjectUse.h"

void InstallCallPoints() { RegisterAuxSubjectUseTest(&FindFirstAuxUse); }
