/*
 * Builds the help window from one contents page. load reads that page and collects, in link order,
 * the topic pages it links to. It reads each topic's title and keywords into m_titles and
 * m_keywords. filterKeywords rebuilds the search list from those two maps. urlOf turns a page name
 * into a resource or file URL under the contents page's folder. Choosing a tree node or a list
 * entry shows its page in the browser. defaultHelpFile picks the installed contents page, else the
 * built-in one.
 */
#include "helpwindow.h"

#include "theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kilvara {

namespace {
QString readText(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty text, which load treats as a failure, just like an empty
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString titleOf(const QString& html)
{
    // The lazy match takes the first title, even across lines; simplified() folds its spaces and
    // line breaks, and a page without a title gives empty text.
    static const QRegularExpression re(QStringLiteral("<title>(.*?)</title>"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    return re.match(html).captured(1).simplified();
}

// A keyword matches when it, or one of its words, begins with the text.
bool matches(const QString& keyword, const QString& typed)
{
    const QString t = typed.trimmed();
    // Empty text matches every keyword, which is how filterKeywords({}) lists them all.
    if (t.isEmpty() || keyword.startsWith(t, Qt::CaseInsensitive))
        return true;
    // Splits on spaces, commas, slashes, brackets and hyphens: for "Import (CSV)", typing "csv"
    // matches the word "CSV".
    static const QRegularExpression separators(QStringLiteral("[\\s,/()-]+"));
    for (const QString& word : keyword.split(separators, Qt::SkipEmptyParts))
        if (word.startsWith(t, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList keywordsOf(const QString& html)
{
    // Reads only the first such tag, and only with name before content, both in double quotes.
    static const QRegularExpression re(QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList list;
    // "a, b,,c" gives "a", "b" and "c": the pieces are trimmed and empty ones are dropped.
    for (const QString& k : re.match(html).captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            list << k.trimmed();
    return list;
}
} // namespace

QString defaultHelpFile()
{
    theme::ensureResources();
    const QString name = QStringLiteral("index.html");
    const QStringList folders = {
#ifdef KILVARA_HELP_INSTALLED
        QStringLiteral(KILVARA_HELP_INSTALLED),
#endif
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kilvara-auto/help"),
    };
    // The first folder with a readable index.html wins; the build-time folder, when one is
    // defined, is tried first.
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isReadable())
            return file.absoluteFilePath();
    }
    // Returned without a check; if the resource cannot be read, load sets the error text.
    return QStringLiteral(":/help/") + name;
}

HelpWindow::HelpWindow(const QString& contentsFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_contentsFile(contentsFile)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Kilvara Auto Help"));
    setWindowIcon(theme::appIcon());

    m_tabs = new QTabWidget(this);
    m_contents = new QTreeWidget(m_tabs);
    m_contents->setHeaderHidden(true);
    m_contents->setRootIsDecorated(false);
    m_tabs->addTab(m_contents, QStringLiteral("&Contents"));

    auto* searchPage = new QWidget(m_tabs);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* prompt = new QLabel(QStringLiteral("&Type a word to find:"), searchPage);
    m_keywordEdit = new QLineEdit(searchPage);
    m_keywordEdit->setClearButtonEnabled(true);
    prompt->setBuddy(m_keywordEdit);
    m_keywordList = new QListWidget(searchPage);
    searchLayout->addWidget(prompt);
    searchLayout->addWidget(m_keywordEdit);
    searchLayout->addWidget(m_keywordList, 1);
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));

    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 540});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(840, 580);

    // The node's UserRole holds its page's file name, relative to the contents folder.
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_browser->setSource(urlOf(item->data(0, Qt::UserRole).toString()));
    });
    connect(m_keywordEdit, &QLineEdit::textChanged, this, &HelpWindow::filterKeywords);
    // Return opens the current entry, which filterKeywords sets to the first one.
    connect(m_keywordEdit, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = m_keywordList->currentItem())
            openPage(item->data(Qt::UserRole).toString());
    });
    connect(m_keywordList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openPage(item->data(Qt::UserRole).toString()); });
    connect(m_keywordList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openPage(item->data(Qt::UserRole).toString()); });
    // A failed load leaves the lists empty, m_loaded false and m_error set.
    load();
}

QUrl HelpWindow::urlOf(const QString& page) const
{
    // For a resource folder, ":/help" plus "a.html" becomes ":/help/a.html" and then
    // "qrc:/help/a.html".
    const QString path = QDir(m_folder).filePath(page);
    if (path.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

void HelpWindow::load()
{
    const QString html = readText(m_contentsFile);
    if (html.isEmpty()) {
        m_error = QStringLiteral("Cannot open the help file %1.").arg(QDir::toNativeSeparators(m_contentsFile));
        return;
    }
    // Topic links are resolved against this folder.
    m_folder = QFileInfo(m_contentsFile).path();
    m_loaded = true;

    // The first node is the contents page itself, named by its own title.
    auto* top = new QTreeWidgetItem(m_contents, QStringList{titleOf(html)});
    top->setData(0, Qt::UserRole, QFileInfo(m_contentsFile).fileName());
    // The topics are the pages the contents page links to, in its order.
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:]+\\.html)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList pages;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString page = it.next().captured(1);
        // A page linked twice is listed once, at its first link.
        if (!pages.contains(page))
            pages << page;
    }
    for (const QString& page : pages) {
        const QString topic = readText(QDir(m_folder).filePath(page));
        // An unreadable or untitled topic is still listed, under its file name.
        const QString title = titleOf(topic).isEmpty() ? page : titleOf(topic);
        m_titles[page] = title;
        auto* item = new QTreeWidgetItem(m_contents, QStringList{title});
        item->setData(0, Qt::UserRole, page);
        for (const QString& k : keywordsOf(topic))
            m_keywords[k].append(page);
        // Each title is also a keyword, so a topic can be found by its title.
        m_keywords[title].append(page);
    }
    // The search list starts with every keyword.
    filterKeywords({});
}

void HelpWindow::filterKeywords(const QString& text)
{
    m_keywordList->clear();
    QStringList words = m_keywords.keys();
    // QMap orders keys case-sensitively ("Zone" before "apple"); this sort puts "apple" first.
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& w : words) {
        if (!matches(w, text))
            continue;
        const QStringList pages = m_keywords.value(w);
        for (const QString& page : pages) {
            // A keyword found on several pages is listed once per page.
            auto* item = new QListWidgetItem(
                pages.size() > 1 ? w + QStringLiteral(" — ") + m_titles.value(page) : w, m_keywordList);
            item->setData(Qt::UserRole, page);
        }
    }
    if (m_keywordList->count() > 0)
        m_keywordList->setCurrentRow(0);
}

void HelpWindow::openPage(const QString& page)
{
    if (!page.isEmpty())
        m_browser->setSource(urlOf(page));
}

void HelpWindow::showContents()
{
    m_tabs->setCurrentIndex(0);
    if (QTreeWidgetItem* first = m_contents->topLevelItem(0))
        m_contents->setCurrentItem(first);
    m_browser->setSource(urlOf(QFileInfo(m_contentsFile).fileName()));
    show();
    raise();
    activateWindow();
}

void HelpWindow::showSearch(const QString& keyword)
{
    m_tabs->setCurrentIndex(1);
    m_keywordEdit->setText(keyword);
    // setText sends no textChanged signal when the text is already the same, so the list is
    // rebuilt here anyway.
    filterKeywords(keyword);
    // A page already shown stays; the contents page is loaded only into an empty browser.
    if (m_browser->source().isEmpty())
        m_browser->setSource(urlOf(QFileInfo(m_contentsFile).fileName()));
    show();
    raise();
    activateWindow();
    m_keywordEdit->setFocus();
}

} // namespace kilvara
