#pragma once
// What the chart window hands the windows it opens from its shortcut menu and reads from
// them afterwards, for windows that later work provides (subjects from another account
// set, the area picker of a workbook, the dedication of subjects to one account; the
// batch windows of attributes, asset cards and amortisation items take the set through
// PinnedAccountSet). A window registered under its class name implements the interface of
// its function; until then the chart window opens the registry's stand-in, which says
// that the function is not provided.
#include <QtCore/QString>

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

// The dedication window (TfrmJcKjFzFilt): the chart window fills its account list
// cmbKjkm (one entry per account with an attribute, the code as item data) and empties its
// check list chkLstFzkm before showing it; it reads JcKjFzDbName and works on
// JcKjFzChartQuery.
class DedicationWindow {
public:
    virtual ~DedicationWindow() = default;
    // After the window closed: whether it changed a dedication.
    virtual bool dedicationChanged() const = 0;
};
