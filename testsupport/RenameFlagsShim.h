#pragma once
// A disk that refuses the kernel's rename flags, as exFAT and FUSE disks without the second
// rename call do: while a RenameFlagsRefused lives, every renameat2 of this test program
// that passes a flag (RENAME_NOREPLACE, RENAME_EXCHANGE) fails with EINVAL and changes
// nothing; one without flags renames as ever. The test program's own renameat2 stands in
// for the C library's, so the code under test runs unchanged, Qt's file calls included.
class RenameFlagsRefused {
public:
    RenameFlagsRefused();
    ~RenameFlagsRefused();
    RenameFlagsRefused(const RenameFlagsRefused&) = delete;
    RenameFlagsRefused& operator=(const RenameFlagsRefused&) = delete;

    // The renames refused since this object was made: a test asserts the code met the
    // refusal, not a path that never asked for a flag.
    int refusals() const;

private:
    int before_;
};

// A disk without hard links as well, as exFAT is: while a HardLinksRefused lives, every link()
// of this test program fails with EPERM and makes nothing.
class HardLinksRefused {
public:
    HardLinksRefused();
    ~HardLinksRefused();
    HardLinksRefused(const HardLinksRefused&) = delete;
    HardLinksRefused& operator=(const HardLinksRefused&) = delete;
};
