#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace locations {

// Edits a place's name in its tree node: the window decides which nodes may be edited
// and what becomes of the name typed, so the node never takes the text by itself.
class TPlaceNameDelegate : public QStyledItemDelegate
{
public:
    using MayEdit = std::function<bool(const QModelIndex &index)>;
    using Edited = std::function<void(const QModelIndex &index, const QString &text)>;

    TPlaceNameDelegate(MayEdit mayEdit, Edited edited, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    MayEdit m_mayEdit;
    Edited m_edited;
};

} // namespace locations
