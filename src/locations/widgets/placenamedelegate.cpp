#include "placenamedelegate.h"

#include <QLineEdit>

namespace locations {

namespace {

// The width of Region_Name and Location_Name.
constexpr int placeNameLength = 250;

} // namespace

TPlaceNameDelegate::TPlaceNameDelegate(MayEdit mayEdit, Edited edited, QObject *parent)
    : QStyledItemDelegate(parent), m_mayEdit(std::move(mayEdit)), m_edited(std::move(edited))
{
}

QWidget *TPlaceNameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (!m_mayEdit(index))
        return nullptr;
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setMaxLength(placeNameLength);
    return editor;
}

void TPlaceNameDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                      const QModelIndex &index) const
{
    if (const auto *line = qobject_cast<QLineEdit *>(editor))
        m_edited(index, line->text());
}

} // namespace locations
