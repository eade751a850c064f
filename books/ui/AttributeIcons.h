#pragma once
// The fifteen small pictures of the account attributes 0 to 14 that the detail ledger's
// account list shows before an account with an attribute: drawn here, each a coloured
// square with the attribute's first character (户 日 实 数 项 部 单 摊 折 原 …); attribute 0
// has an empty picture of the same size, so that every name starts at the same place.
#include <QtGui/QIcon>
#include <array>

class AttributeIcons {
public:
    AttributeIcons();
    // The picture of an attribute; the empty one for 0 and for a number outside 0 to 14.
    const QIcon& icon(int attr) const;
    static constexpr int kSize = 16;

private:
    std::array<QIcon, 15> icons_;
};
