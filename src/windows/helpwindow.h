#pragma once
// The help window: the program's help pages with their contents and a
// keyword search. The help is a folder of HTML pages: the contents page
// ("index.html") links to every topic, and each topic names its search
// keywords in <meta name="keywords" content="a, b, c">.

#include <QMap>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace kilvara {

class HelpWindow : public QWidget {
public:
    // `contentsFile`: the contents page, a file path or a ":/" resource.
    explicit HelpWindow(const QString& contentsFile, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    QString errorText() const { return m_error; }

    // Opens the window at the contents page.
    void showContents();
    // Opens the window at the keyword search, with `keyword` typed in.
    void showSearch(const QString& keyword);

    // Every keyword with the pages that carry it (for the search list).
    const QMap<QString, QStringList>& keywords() const { return m_keywords; }
    QListWidget* keywordList() const { return m_keywordList; }
    QTextBrowser* browser() const { return m_browser; }

private:
    void load();
    void filterKeywords(const QString& text);
    void openPage(const QString& page);
    QUrl urlOf(const QString& page) const;

    QString m_contentsFile;
    QString m_folder;
    bool m_loaded = false;
    QString m_error;
    QMap<QString, QStringList> m_keywords;    // keyword -> pages
    QMap<QString, QString> m_titles;          // page -> title
    QTabWidget* m_tabs;
    QTreeWidget* m_contents;
    QLineEdit* m_keywordEdit;
    QListWidget* m_keywordList;
    QTextBrowser* m_browser;
};

// The contents page of the shipped help: the installed copy (which an
// administrator may change), else the copy built into the program.
QString defaultHelpFile();

} // namespace kilvara
