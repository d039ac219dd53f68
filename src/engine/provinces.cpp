#include "provinces.h"

#include "core/convert.h"
#include "core/session.h"
#include "core/text.h"

#include <filesystem>
#include <fstream>

namespace kilvara {

namespace {

std::string g_folder;

bool containsNoCase(std::string_view line, std::string_view what)
{
    if (what.size() > line.size())
        return false;
    for (std::size_t i = 0; i + what.size() <= line.size(); ++i)
        if (equalsNoCase(line.substr(i, what.size()), what))
            return true;
    return false;
}

bool startsWithNoCase(std::string_view line, std::string_view prefix)
{
    return line.size() >= prefix.size() && equalsNoCase(line.substr(0, prefix.size()), prefix);
}

bool isSectionBoundary(std::string_view line)
{
    return line.find('[') != std::string_view::npos && line.find(']') != std::string_view::npos;
}

// One line without its line break (LF or CR LF).
bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string provSection(std::string_view prov)
{
    return "Prov" + std::string(prov);
}

// The percent value of a rate text, as the formats read it: decimal-comma
// fix, not numeric counts as 0, four decimals.
Money percentOf(const std::string& text)
{
    const NumberFormat& fmt = session().numbers;
    const std::string fixed = decimalCommaFix(text, fmt);
    if (!isNumericText(fixed, fmt))
        return {};
    return cCurX(Value(fixed), fmt).roundTo(4);
}

float rateFrom(const char* fileName, std::string_view prov, const char* key)
{
    const Money percent = percentOf(getIniSetting(provinceFilePath(fileName), provSection(prov), key));
    return static_cast<float>(percent.toDouble() / 100.0);
}

const char* planFile()
{
    std::error_code ec;
    return std::filesystem::exists(provinceFilePath(kProvFilePlan), ec) ? kProvFilePlan : kProvFileCur;
}

bool flagFrom(std::string_view prov, const char* key)
{
    const std::string v = getIniSetting(provinceFilePath(kProvFileCur), provSection(prov), key);
    return !v.empty() && (v[0] == 'Y' || v[0] == 'y');
}

std::string withoutTrailingSeparator(std::string s)
{
    if (!s.empty() && (s.back() == '.' || s.back() == ','))
        s.pop_back();
    return s;
}

std::string localDecimal(std::string s)
{
    for (auto& c : s)
        if (c == '.')
            c = session().numbers.decimal;
    return s;
}

} // namespace

const std::vector<std::string>& provinceCodes()
{
    static const std::vector<std::string> codes = provSetup();
    return codes;
}

std::vector<std::string> provSetup()
{
    std::vector<std::string> list;
    for (const char* code : {"AB", "BC", "MB", "NB", "NF", "NS", "NT", "ON", "PE", "QC", "SK", "YT"})
        listSetup(list, std::string(code));
    return list;
}

bool isProvCode(std::string_view code)
{
    for (const auto& p : provinceCodes())
        if (equalsNoCase(p, code))
            return true;
    return false;
}

bool isProv(std::string_view code)
{
    if (isProvCode(code))
        return true;
    ui().tell(tr("Please enter a valid province code.", "Veuillez écrire un code valide de province."),
              tr("Province code invalid", ""), Icon::Warning);
    return false;
}

void setProvinceFolder(std::string folder)
{
    g_folder = std::move(folder);
}

const std::string& provinceFolder()
{
    return g_folder;
}

std::string provinceFilePath(const char* fileName)
{
    if (g_folder.empty())
        return fileName;
    std::string path = g_folder;
    if (path.back() != '/')
        path += '/';
    return path + fileName;
}

std::string getIniSetting(const std::string& path, std::string_view section, std::string_view key)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errorMsg("KlvW.GetIniSetting", path, ErrorInfo{53, "File not found"});
        return {};
    }
    auto readError = [&path] {
        errorMsg("KlvW.GetIniSetting", path, ErrorInfo{57, "Device I/O error"});
        return std::string();
    };
    const std::string header = "[" + std::string(section) + "]";
    std::string line;
    bool found = false;
    while (readLine(in, line)) {
        if (containsNoCase(line, header)) {
            found = true;
            break;
        }
    }
    if (in.bad())
        return readError();
    if (!found)
        return {};
    const std::string prefix = std::string(key) + "=";
    while (readLine(in, line)) {
        if (isSectionBoundary(line))
            return {};
        const auto first = line.find_first_not_of(" \t");
        const std::string_view rest = first == std::string::npos ? std::string_view{}
                                                                 : std::string_view(line).substr(first);
        if (startsWithNoCase(rest, prefix))
            return std::string(rest.substr(prefix.size()));
    }
    if (in.bad())
        return readError();
    return {};
}

float gstRate(std::string_view prov)
{
    return rateFrom(kProvFileCur, prov, "GSTRate");
}

float pstRate(std::string_view prov)
{
    return rateFrom(kProvFileCur, prov, "PSTRate");
}

float gstRateNextYear(std::string_view prov)
{
    return rateFrom(planFile(), prov, "GSTRate");
}

float pstRateNextYear(std::string_view prov)
{
    return rateFrom(planFile(), prov, "PSTRate");
}

bool isHSTProv(std::string_view prov)
{
    return flagFrom(prov, "HSTProv");
}

bool isTaxOnTax(std::string_view prov)
{
    return flagFrom(prov, "TaxOnTax");
}

std::string gstStr(std::string_view prov)
{
    // General number form: the shortest text, no trailing zeros.
    const Money percent = percentOf(getIniSetting(provinceFilePath(kProvFileCur), provSection(prov), "GSTRate"));
    return withoutTrailingSeparator(localDecimal(percent.toPlainString())) + "%";
}

std::string pstStr(std::string_view prov)
{
    // "##.####": at most four decimals, no insignificant zeros, and no zero
    // before the decimal point (0.5 shows as .5, 0 as nothing).
    const Money percent = percentOf(getIniSetting(provinceFilePath(kProvFileCur), provSection(prov), "PSTRate"));
    std::string s = percent.abs().toPlainString();
    if (s == "0")
        s.clear();
    else if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    if (percent.isNegative())
        s = "-" + s;
    return withoutTrailingSeparator(localDecimal(s)) + "%";
}

} // namespace kilvara
