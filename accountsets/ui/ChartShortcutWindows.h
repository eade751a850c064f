#pragma once
// What the chart window hands the windows it opens from its shortcut menu and reads from
// them afterwards, for windows that later work provides (subjects from another account
// set, the area picker of a workbook, the dedication of subjects to one account; the
// batch windows of attributes, asset cards and amortisation items take the set through
// PinnedAccountSet). A window registered under its class name implements the interface of
// its function; until then the chart window opens the registry's stand-in, which says
// that the function is not provided.
#include <QtCore/QString>
#include <vector>

#include "accountsets/ChartView.h"

// A window that brings auxiliary subjects into the open set (TfrmJcFz2FrmQtZT,
// TfrmXlsToGrd2Fz).
class AuxSubjectsIntoSet {
public:
    virtual ~AuxSubjectsIntoSet() = default;
    // The set the subjects go into: its database file (bare name) and its name.
    virtual void setTargetAccountSet(const QString& dbName, const QString& setName) = 0;
    // After the window closed: whether it copied or stored any subject.
    virtual bool subjectsStored() const = 0;
};

// The dedication window (TfrmJcKjFzFilt): the chart window offers it the accounts with an
// attribute before showing it and, once it closed, shows the kind of subjects whose
// dedication changed; it reads JcKjFzDbName and works on JcKjFzChartQuery.
class DedicationWindow {
public:
    virtual ~DedicationWindow() = default;
    // The accounts the operator chooses from, in the chart's order; no account is chosen
    // and no subject listed until the operator picks one.
    virtual void offerAccounts(const std::vector<AttributedAccount>& accounts) = 0;
    // After the window closed: whether it saved (a dedication changed or not).
    virtual bool dedicationChanged() const = 0;
    // After the window closed: the kind of subjects (0..6) whose dedication a save changed;
    // -1 when none changed.
    virtual int changedAuxKind() const = 0;
};
