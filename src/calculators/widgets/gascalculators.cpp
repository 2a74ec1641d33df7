// The gas calculators: their inputs with ranges, results and formulas.

#include "calculators/gasformulas.h"
#include "gaspanel.h"

namespace calculators {

namespace {

GasInput o2Percent(const QString &name)
{
    return {name, QStringLiteral("O2 %:"), QStringLiteral(" %"), 21, 100, 32, {}};
}

GasInput depth(const QString &name, int value)
{
    return {name, QStringLiteral("Depth:"), QStringLiteral(" m"), 0, 100, value, {}};
}

GasInput bottomTime(const QString &name)
{
    return {name, QStringLiteral("Bottom Time:"), QStringLiteral(" min"), 0, 600, 40, {}};
}

GasInput barUsed(const QString &name, int value)
{
    return {name, QStringLiteral("Bar Used:"), QStringLiteral(" bar"), 0, 400, value, {}};
}

} // namespace

QVector<GasCalculator> fnGasCalculators()
{
    const QString litres = QStringLiteral("litres");
    return {
        {1,
         {barUsed(QStringLiteral("spnSAC_Bar_Used"), 150),
          {QStringLiteral("spnSAC_Tank_Size"),
           QStringLiteral("Tank Size:"),
           QStringLiteral(" l"),
           1,
           50,
           12,
           {}},
          depth(QStringLiteral("spnSAC_Depth"), 20),
          bottomTime(QStringLiteral("spnSAC_Bottom_Time"))},
         QStringLiteral("txtSAC"),
         QStringLiteral("SAC:"),
         QStringLiteral("litres per minute"),
         {{QStringLiteral("SAC ="), {}},
          {QStringLiteral("Bar Used * Tank Size"), QStringLiteral("(Depth + 10) / 10")},
          {QStringLiteral("/ Bottom Time"), {}}},
         [](const QVector<int> &v) { return fnSACText(v[0], v[1], v[2], v[3]); }},
        {2,
         {bottomTime(QStringLiteral("spnGVR_Bottom_Time")),
          {QStringLiteral("spnGVR_SAC"),
           QStringLiteral("SAC:"),
           QStringLiteral(" l/min"),
           0,
           100,
           15,
           {}},
          depth(QStringLiteral("spnGVR_Depth"), 20)},
         QStringLiteral("txtGVR"),
         QStringLiteral("GVR:"),
         litres,
         {{QStringLiteral("GVR = (Bottom Time * SAC) * ((Depth + 10) / 10)"), {}}},
         [](const QVector<int> &v) { return fnGVRText(v[0], v[1], v[2]); }},
        {3,
         {{QStringLiteral("spnTG_GVR"),
           QStringLiteral("GVR:"),
           QStringLiteral(" l"),
           0,
           999999,
           1800,
           {}},
          {QStringLiteral("spnTG_Reserve"),
           QStringLiteral("Reserve%:"),
           QStringLiteral(" %"),
           0,
           99,
           33,
           {}}},
         QStringLiteral("txtTG"),
         QStringLiteral("TG:"),
         litres,
         {{QStringLiteral("TG ="), {}}, {QStringLiteral("GVR"), QStringLiteral("(1 - Reserve%)")}},
         [](const QVector<int> &v) { return fnTotalGasText(v[0], v[1]); }},
        {4,
         {{QStringLiteral("spnAGS_Tank_Volume"),
           QStringLiteral("Tank Volume:"),
           QStringLiteral(" l"),
           1,
           50,
           12,
           {}},
          barUsed(QStringLiteral("spnAGS_Bar_Used"), 200)},
         QStringLiteral("txtAGS"),
         QStringLiteral("AGS:"),
         litres,
         {{QStringLiteral("AGS = Tank Size * Bar Used"), {}}},
         [](const QVector<int> &v) { return fnAGSText(v[0], v[1]); }},
        {7,
         {o2Percent(QStringLiteral("spnDMax_O2")),
          {QStringLiteral("spnDMax_Limit"),
           QStringLiteral("14/16:"),
           {},
           10,
           16,
           14,
           QStringLiteral("The oxygen partial-pressure limit in tenths of a bar: 14 for "
                          "1.4 bar, 16 for 1.6 bar")}},
         QStringLiteral("txtDMax"),
         QStringLiteral("D max:"),
         QStringLiteral("metres"),
         {{QStringLiteral("D max ="), {}},
          {QStringLiteral("14 (of 16)"), QStringLiteral("O2 %")},
          {QStringLiteral("- 10"), {}}},
         [](const QVector<int> &v) { return fnDMaxText(v[0], v[1]); }},
        {8,
         {o2Percent(QStringLiteral("spnEAD_O2")), depth(QStringLiteral("spnEAD_Depth"), 30)},
         QStringLiteral("txtEAD"),
         QStringLiteral("EAD:"),
         QStringLiteral("metres"),
         {{QStringLiteral("EAD ="), {}},
          {QStringLiteral("(1 - O2 %) * (Depth + 10)"), QStringLiteral("0.79")},
          {QStringLiteral("- 10"), {}}},
         [](const QVector<int> &v) { return fnEADText(v[0], v[1]); }},
        {9,
         {o2Percent(QStringLiteral("spnPO2_O2")), depth(QStringLiteral("spnPO2_Depth"), 30)},
         QStringLiteral("txtPO2"),
         QStringLiteral("PO2:"),
         QStringLiteral("bar"),
         {{QStringLiteral("PO2 ="), {}},
          {QStringLiteral("Depth + 10"), QStringLiteral("10")},
          {QStringLiteral("* O2 %"), {}}},
         [](const QVector<int> &v) { return fnPO2Text(v[0], v[1]); },
         [](const QVector<int> &v) { return fnPO2Warning(v[0], v[1]); }},
    };
}

} // namespace calculators
