/*
 * Builds a tree of TreeNode objects from folders on disk and exposes it as a one-column Qt item
 * model. The filesystem helpers list matching files and sub-folders. TreeNode's add and take
 * methods turn a folder into a group whose items are its files, with files from deeper folders
 * flattened into the same group under a relative prefix. Every node owns its children and deletes
 * them when destroyed, so removing or clearing a node frees its whole subtree. TreeModel maps each
 * model index to a node through the index's internal pointer, lets the invalid index stand for the
 * root, and wraps each structural change in the begin/end calls views rely on.
 */
#include "treemodel.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

#include "logging.h"

namespace {

// Files only, by the filters, case-sensitively; hidden and system entries
// left out; by name, ignoring case.
QFileInfoList filesOf(const QString &path, const QStringList &filters)
{
    // QDir::CaseSensitive makes the name filters match case-sensitively, so a filter such as *.wav
    // would not list A.WAV, while the sorting still ignores case.
    return QDir(path).entryInfoList(filters, QDir::Files | QDir::CaseSensitive, QDir::Name | QDir::IgnoreCase);
}

// Only the immediate sub-folders of path, without . and .., sorted by name ignoring case; it does
// not recurse.
QFileInfoList foldersOf(const QString &path)
{
    return QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QString lastComponent(const QString &path)
{
    return QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

} // namespace

// ---- TreeNode ------------------------------------------------------------------

TreeNode::TreeNode() : type(Root)
{
}

TreeNode::TreeNode(int type, TreeNode *parent, const QString &name, const QString &path)
    : type(type), name(name), path(path), parent(parent)
{
}

// Deleting a node deletes its whole subtree, since each child's destructor does the same for its
// own children.
TreeNode::~TreeNode()
{
    qCDebug(lcRack) << "node delete";
    qDeleteAll(children);
    children.clear();
}

// A root creates groups and a group creates items, while items cannot have children. The row is
// clamped to the end, so row 99 on a node with 3 children inserts at 3.
bool TreeNode::insertChild(int row, const QString &name, const QString &path)
{
    if (row < 0 || type == Item)
        return false;
    auto *child = new TreeNode(type == Root ? Group : Item, this, name, path);
    children.insert(std::min(row, int(children.size())), child);
    return true;
}

// Only a group removes children, so the top-level groups of a root are never removed here; the
// removed child is deleted together with its subtree.
bool TreeNode::removeChild(int row)
{
    if (type != Group || row < 0 || row >= children.size())
        return false;
    delete children.takeAt(row);
    return true;
}

// Takes ownership and reparents the child, appending it with no check on its type or on
// duplicates.
void TreeNode::appendChild(TreeNode *child)
{
    child->parent = this;
    children.append(child);
}

void TreeNode::addFiles(const QString &path, const QStringList &filters, TreeNode *parent, const QString &prefix)
{
    if (!parent)
        return;
    const QFileInfoList files = filesOf(path, filters);
    // Iteration stops at the first listed entry that no longer exists, so no file after it is
    // added.
    for (const QFileInfo &file : files) {
        if (!file.exists())
            break;
        // The prefix carries the relative folder path built by addSubfolderFiles, so with prefix
        // x/ the file b.wav is named x/b.wav; path stays the absolute file path.
        parent->appendChild(new TreeNode(Item, parent, prefix + file.fileName(), file.absoluteFilePath()));
    }
}

void TreeNode::addFiles(const QString &path, const QStringList &filters, const QString &prefix)
{
    addFiles(path, filters, this, prefix);
}

void TreeNode::addFolderGroup(const QString &path, const QStringList &filters)
{
    if (!QDir(path).exists())
        return;
    // The group is built with this node as its parent but joins children only once it has items;
    // an empty group is deleted, so a folder without matching files leaves nothing behind.
    auto *group = new TreeNode(Group, this, lastComponent(path), QDir::fromNativeSeparators(path));
    addFiles(path, filters, group, QString());
    if (group->children.isEmpty())
        delete group;
    else
        appendChild(group);
}

TreeNode *TreeNode::takeEmptyFolderGroup(const QString &path)
{
    const QDir dir(path);
    if (!dir.exists())
        return nullptr;
    // Unlike addFolderGroup, this keeps the group even with no children and stores an absolute
    // path.
    return new TreeNode(Group, this, lastComponent(path), dir.absolutePath());
}

void TreeNode::addEmptyFolderGroup(const QString &path)
{
    if (TreeNode *group = takeEmptyFolderGroup(path))
        appendChild(group);
}

TreeNode *TreeNode::takeFolderTree(const QString &path, const QStringList &filters)
{
    const QDir dir(path);
    if (!dir.exists())
        return nullptr;
    // The group is not in children until the caller appends it, so it can be deleted without
    // touching this node.
    auto *group = new TreeNode(Group, this, lastComponent(path), dir.absolutePath());
    addFiles(path, filters, group, QString());
    const QFileInfoList folders = foldersOf(path);
    for (const QFileInfo &folder : folders) {
        // A sub-folder that vanished during the scan discards everything collected so far and
        // makes the result nullptr.
        if (!folder.exists()) {
            delete group;
            return nullptr;
        }
        // Trace for a folder P holding P/a.wav, P/x/b.wav and P/x/y/c.wav: the items are a.wav,
        // x/b.wav and x/y/c.wav, all in one flat group named P.
        const QString prefix = lastComponent(folder.absoluteFilePath()) + QLatin1Char('/');
        addFiles(folder.absoluteFilePath(), filters, group, prefix);
        addSubfolderFiles(folder.absoluteFilePath(), filters, group, prefix);
    }
    // Sub-folders without matches add nothing, so a tree with no matching file anywhere yields no
    // group.
    if (group->children.isEmpty()) {
        delete group;
        return nullptr;
    }
    return group;
}

bool TreeNode::addFolderTree(const QString &path, const QStringList &filters)
{
    TreeNode *group = takeFolderTree(path, filters);
    if (!group)
        return false;
    appendChild(group);
    return true;
}

void TreeNode::addSubfolderFiles(const QString &path, const QStringList &filters, TreeNode *parent,
                                 const QString &prefix)
{
    if (!parent)
        return;
    // Depth-first: each folder's files come before those of the folders below it, and the prefix
    // grows by one component per level.
    const QFileInfoList folders = foldersOf(path);
    for (const QFileInfo &folder : folders) {
        if (!folder.exists())
            break;
        const QString deeper = prefix + lastComponent(folder.absoluteFilePath()) + QLatin1Char('/');
        addFiles(folder.absoluteFilePath(), filters, parent, deeper);
        addSubfolderFiles(folder.absoluteFilePath(), filters, parent, deeper);
    }
}

// Appends a group for the folder's own files when there are any, then one flattened group for each
// immediate sub-folder that has matches. Returns false when the path does not exist or a listed
// sub-folder has vanished; groups appended before that point stay.
bool TreeNode::addFolders(const QString &path, const QStringList &filters)
{
    if (!QDir(path).exists())
        return false;
    addFolderGroup(path, filters);
    const QFileInfoList folders = foldersOf(path);
    for (const QFileInfo &folder : folders) {
        if (!folder.exists())
            return false;
        addFolderTree(folder.absoluteFilePath(), filters);
    }
    return true;
}

QList<int> TreeNode::shuffledRows() const
{
    // Fewer than two children give an empty list, not the identity order.
    const int n = children.size();
    if (n < 2)
        return {};
    QList<int> rows;
    for (int i = 0; i < n; ++i)
        rows.append(i);
    // Every position is exchanged with an earlier one (Sattolo's walk).
    for (int i = n - 1; i >= 1; --i)
        rows.swapItemsAt(i, std::rand() % i);
    // Because std::rand() % i picks from 0 to i-1, no row keeps its place: for three children the
    // result is 1,2,0 or 2,0,1.
    return rows;
}

// ---- TreeModel -----------------------------------------------------------------

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent)
{
}

// A null node is ignored and the current root kept; a previous root is replaced without being
// deleted. The reset tells views to drop every index.
void TreeModel::setRoot(TreeNode *node)
{
    if (!node)
        return;
    beginResetModel();
    root = node;
    endResetModel();
}

// Deletes the whole tree inside a reset, so no view keeps an index pointing into freed nodes.
void TreeModel::clear()
{
    if (!root)
        return;
    beginResetModel();
    delete root;
    root = nullptr;
    endResetModel();
}

TreeNode *TreeModel::nodeFromIndex(const QModelIndex &index) const
{
    // The invalid index stands for the root, so top-level calls such as rowCount(QModelIndex())
    // read the root's children.
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : root;
}

bool TreeModel::insertNode(int row, const QString &name, const QString &path, const QModelIndex &parent)
{
    TreeNode *node = nodeFromIndex(parent);
    if (!node || row < 0 || node->type == TreeNode::Item)
        return false;
    // Clamped the same way insertChild clamps, so the row announced to views is the row that
    // actually gets filled.
    const int at = std::min(row, int(node->children.size()));
    beginInsertRows(parent, at, at);
    node->insertChild(at, name, path);
    endInsertRows();
    return true;
}

bool TreeModel::removeNode(int row, const QModelIndex &parent)
{
    TreeNode *node = nodeFromIndex(parent);
    // Checked before beginRemoveRows, so views are told only of removals that happen; children of
    // the root are refused because the root is not a group.
    if (!node || node->type != TreeNode::Group || row < 0 || row >= node->children.size())
        return false;
    beginRemoveRows(parent, row, row);
    node->removeChild(row);
    endRemoveRows();
    return true;
}

bool TreeModel::addFolder(int row, const QString &path, const QStringList &filters, const QModelIndex &parent)
{
    Q_UNUSED(row)
    if (!QFileInfo::exists(path))
        return false;
    TreeNode *node = nodeFromIndex(parent);
    if (!node)
        return false;
    // A folder tree with matches comes first; failing that, an empty group is made for an existing
    // folder, so the folder still appears.
    TreeNode *group = node->takeFolderTree(path, filters);
    if (!group)
        group = node->takeEmptyFolderGroup(path);
    if (group) {
        const int at = node->children.size();
        beginInsertRows(parent, at, at);
        node->appendChild(group);
        endInsertRows();
    }
    // True whenever the path exists and the parent resolves, including when neither call produced
    // a group.
    return true;
}

void TreeModel::refresh(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    qCDebug(lcRack) << "refresh row" << index.row();
    // An empty role list tells views that any role of the row may have changed.
    emit dataChanged(index, index, {});
}

int TreeModel::findChildRow(const QString &path, const QModelIndex &parent) const
{
    // An invalid parent gives -1, so top-level rows are never searched; the first child whose path
    // is exactly equal wins.
    if (!parent.isValid())
        return -1;
    const TreeNode *node = nodeFromIndex(parent);
    for (int row = 0; row < node->children.size(); ++row) {
        if (node->children.at(row)->path == path)
            return row;
    }
    return -1;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TreeNode *node = nodeFromIndex(parent);
    if (!node || row < 0 || row >= node->children.size() || column != 0)
        return QModelIndex();
    return createIndex(row, column, node->children.at(row));
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeNode *above = nodeFromIndex(index)->parent;
    // Children of the root have no parent index; a deeper node reports its parent's row within the
    // grandparent, found by a linear search.
    if (!above || above == root || above->type == TreeNode::Root || !above->parent)
        return QModelIndex();
    return createIndex(above->parent->children.indexOf(above), 0, above);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, since the model has a single column.
    if (parent.column() > 0)
        return 0;
    const TreeNode *node = nodeFromIndex(parent);
    return node ? node->children.size() : 0;
}

int TreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    const TreeNode *node = nodeFromIndex(index);
    switch (node->type) {
    // A group shows its item count, for example Music [3] for three children.
    case TreeNode::Group: return QStringLiteral("%1 [%2]").arg(node->name).arg(node->children.size());
    case TreeNode::Item: return node->name;
    default: return QString();
    }
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Only the node's name is replaced; its path and children stay as they are.
    nodeFromIndex(index)->name = value.toString();
    emit dataChanged(index, index, {});
    return true;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section)
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    return QVariant();
}
