#include "placenamedelegate.h"

#include <QLineEdit>

namespace locations {

TPlaceNameDelegate::TPlaceNameDelegate(MayEdit mayEdit, Edited edited, QObject *parent)
    : QStyledItemDelegate(parent), m_mayEdit(std::move(mayEdit)), m_edited(std::move(edited))
{
}

QWidget *TPlaceNameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // The editor takes a name of any length, so nothing pasted is cut: a rename refuses a name
    // that is too long, and says so.
    if (!m_mayEdit(index))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TPlaceNameDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                      const QModelIndex &index) const
{
    if (const auto *line = qobject_cast<QLineEdit *>(editor))
        m_edited(index, line->text());
}

} // namespace locations
