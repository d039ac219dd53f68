#include "exchangecommandsupport.h"

#include "store/rowmapping.h"

namespace kilvara::cli {

void ExchangeAnswers::tell(std::string_view text, std::string_view title, Icon icon)
{
    QTextStream& s = (icon == Icon::Warning || icon == Icon::Stop) ? m_ctx.err : m_ctx.out;
    if (!title.empty())
        s << shown(title) << ": ";
    s << shown(text) << Qt::endl;
    ScriptedInteraction::tell(text, title, icon);
}

bool chooseCompany(store::Store& s, const QString& numberOrName, Context& ctx, const QString& command)
{
    store::Recordset& rs = s.companyRs();
    bool isNumber = false;
    const qint32 wanted = numberOrName.trimmed().toInt(&isNumber);
    if (rs.recordCount() == 0) {
        ctx.err << command << ": there is no company in this database; add one with \"kilvara-auto company add\""
                << Qt::endl;
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const Company c = store::readCompany(rs);
        const bool match = isNumber ? c.CompanyNumber == wanted
                                    : QString::fromStdString(c.Name1).trimmed().compare(numberOrName.trimmed(),
                                                                                         Qt::CaseInsensitive) == 0;
        if (match)
            return s.selectCompany(c.CompanyNumber);
    }
    ctx.err << command << ": no company \"" << numberOrName << "\" (see \"kilvara-auto company list\")" << Qt::endl;
    return false;
}

} // namespace kilvara::cli
