#ifndef TREEMODEL_H
#define TREEMODEL_H

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>

// One node of a folder tree: a root holds groups (one per folder), a group
// holds items (one per matching file). A node owns its children.
class TreeNode
{
public:
    enum Type { Root = 0, Group = 1, Item = 2 };

    TreeNode();
    TreeNode(int type, TreeNode *parent, const QString &name, const QString &path);
    ~TreeNode();
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    // On a root a new group, on a group a new item, at row (at the end when
    // row is beyond it); false for a negative row or on an item.
    bool insertChild(int row, const QString &name, const QString &path);
    bool removeChild(int row);

    // The matching files of one folder as items of `parent` (this node in
    // the second form), each named prefix + file name.
    void addFiles(const QString &path, const QStringList &filters, TreeNode *parent, const QString &prefix);
    void addFiles(const QString &path, const QStringList &filters, const QString &prefix = QString());
    // A group for the folder's own files, appended when it got one.
    void addFolderGroup(const QString &path, const QStringList &filters);
    void addEmptyFolderGroup(const QString &path);
    // A group for every matching file of the folder and the folders below
    // it; false (nothing appended) when there is none.
    bool addFolderTree(const QString &path, const QStringList &filters);
    void addSubfolderFiles(const QString &path, const QStringList &filters, TreeNode *parent, const QString &prefix);
    // One group for the folder's own files and one per sub-folder.
    bool addFolders(const QString &path, const QStringList &filters);
    QList<int> shuffledRows() const;

    // The groups addFolderTree and addEmptyFolderGroup append, not yet
    // attached; nullptr where they append nothing.
    TreeNode *takeFolderTree(const QString &path, const QStringList &filters);
    TreeNode *takeEmptyFolderGroup(const QString &path);
    void appendChild(TreeNode *child);

    int type;
    int reserved = 0;
    QString name;
    QString path;
    TreeNode *parent = nullptr;
    QList<TreeNode *> children;
};

// A one-column item model over a TreeNode tree; a group shows its name and
// its number of items. Nothing in the program creates one: the rack tree
// has a model of its own.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TreeModel(QObject *parent = nullptr);

    // The model does not own the tree it is given; clear() destroys it.
    void setRoot(TreeNode *node);
    bool hasRoot() const { return root != nullptr; }
    void clear();

    bool insertNode(int row, const QString &name, const QString &path, const QModelIndex &parent = QModelIndex());
    bool removeNode(int row, const QModelIndex &parent = QModelIndex());
    // The group always goes to the end of the parent's children (or nowhere),
    // so `row` does not place it; views are told of the row really added.
    bool addFolder(int row, const QString &path, const QStringList &filters, const QModelIndex &parent = QModelIndex());
    void refresh(const QModelIndex &index);
    int findChildRow(const QString &path, const QModelIndex &parent) const;
    TreeNode *nodeFromIndex(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TreeNode *root = nullptr;
};

#endif // TREEMODEL_H
