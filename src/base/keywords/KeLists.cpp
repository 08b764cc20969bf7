/*
 * Holds the fixed lists behind the request choices. Each list is a function-local static built on
 * its first call and returned by reference, so every caller shares one list that lives until the
 * program ends. Every item names its request code in parentheses. keItemCode extracts that code,
 * and keCountryDisplay and keItemIndexForCode build on it: one shows the code in the table, the
 * other maps a code given by hand back to a list position. keDataSourceCode maps a data source
 * position straight to its code.
 */
#include "keywords/KeLists.h"

namespace tessaly {

using namespace Qt::StringLiterals;

const QStringList& keCountryItems() {
  // Positions matter here as well as texts: callers store and default to an index into this list,
  // so inserting an item moves every item after it.
  static const QStringList items = {u"Global"_s,
                                    u"Australia (au)"_s,
                                    u"Canada (ca)"_s,
                                    u"India (in)"_s,
                                    u"New Zealand (nz)"_s,
                                    u"South Africa (za)"_s,
                                    u"United Kingdom (uk)"_s,
                                    u"United States (us)"_s};
  return items;
}

const QStringList& keCurrencyItems() {
  // Each item's position is the index a stored choice or default refers to. Adding or removing an
  // entry shifts all later indexes, so a choice kept from before would point at another currency.
  static const QStringList items = {
      u"Albanian Lek (all)"_s,
      u"Algerian Dinar (dzd)"_s,
      u"Argentine Peso (ars)"_s,
      u"Aruba Florin (awg)"_s,
      u"Australian Dollar (aud)"_s,
      u"Bahamian Dollar (bsd)"_s,
      u"Bahraini Dinar (bhd)"_s,
      u"Bangladesh Taka (bdt)"_s,
      u"Barbados Dollar (bbd)"_s,
      u"Belarus Ruble (byr)"_s,
      u"Belize Dollar (bzd)"_s,
      u"Bermuda Dollar (bmd)"_s,
      u"Bhutan Ngultrum (btn)"_s,
      u"Bolivian Boliviano (bob)"_s,
      u"Botswana Pula (bwp)"_s,
      u"Brazilian Real (brl)"_s,
      u"British Pound (gbp)"_s,
      u"Brunei Dollar (bnd)"_s,
      u"Bulgarian Lev (bgn)"_s,
      u"Burundi Franc (bif)"_s,
      u"Cambodia Riel (khr)"_s,
      u"Canadian Dollar (cad)"_s,
      u"Cape Verde Escudo (cve)"_s,
      u"Cayman Islands Dollar (kyd)"_s,
      u"CFA Franc (xaf)"_s,
      u"CFA Franc (xof)"_s,
      u"Chilean Peso (clp)"_s,
      u"Chinese Yuan (cny)"_s,
      u"Colombian Peso (cop)"_s,
      u"Comoros Franc (kmf)"_s,
      u"Costa Rica Colon (crc)"_s,
      u"Croatian Kuna (hrk)"_s,
      u"Cuban Peso (cup)"_s,
      u"Czech Koruna (czk)"_s,
      u"Danish Krone (dkk)"_s,
      u"Djibouti Franc (djf)"_s,
      u"Dominican Peso (dop)"_s,
      u"East Caribbean Dollar (xcd)"_s,
      u"Egyptian Pound (egp)"_s,
      u"El Salvador Colon (svc)"_s,
      u"Estonian Kroon (eek)"_s,
      u"Ethiopian Birr (etb)"_s,
      u"Euro (eur)"_s,
      u"Falkland Islands Pound (fkp)"_s,
      u"Fiji Dollar (fjd)"_s,
      u"Gambian Dalasi (gmd)"_s,
      u"Ghanaian Cedi (ghs)"_s,
      u"Guatemala Quetzal (gtq)"_s,
      u"Guinea Franc (gnf)"_s,
      u"Guyana Dollar (gyd)"_s,
      u"Honduras Lempira (hnl)"_s,
      u"Hong Kong Dollar (hkd)"_s,
      u"Hungarian Forint (huf)"_s,
      u"Iceland Krona (isk)"_s,
      u"Indian Rupee (inr)"_s,
      u"Indonesian Rupiah (idr)"_s,
      u"Iraqi Dinar (iqd)"_s,
      u"Israeli Shekel (ils)"_s,
      u"Japanese Yen (jpy)"_s,
      u"Jordanian Dinar (jod)"_s,
      u"Kazakhstan Tenge (kzt)"_s,
      u"Kenyan Shilling (kes)"_s,
      u"Korean Won (krw)"_s,
      u"Kuwaiti Dinar (kwd)"_s,
      u"Kyrgyzstan Som (kgs)"_s,
      u"Macau Pataca (mop)"_s,
      u"Macedonian Denar (mkd)"_s,
      u"Malawi Kwacha (mwk)"_s,
      u"Malaysian Ringgit (myr)"_s,
      u"Maldives Rufiyaa (mvr)"_s,
      u"Mauritania Ougulya (mro)"_s,
      u"Mauritius Rupee (mur)"_s,
      u"Mexican Peso (mxn)"_s,
      u"Moldovan Leu (mdl)"_s,
      u"Mongolian Tugrik (mnt)"_s,
      u"Moroccan Dirham (mad)"_s,
      u"Myanmar Kyat (mmk)"_s,
      u"Namibian Dollar (nad)"_s,
      u"Nepalese Rupee (npr)"_s,
      u"Neth Antilles Guilder (ang)"_s,
      u"New Zealand Dollar (nzd)"_s,
      u"Nicaragua Cordoba (nio)"_s,
      u"Nigerian Naira (ngn)"_s,
      u"North Korean Won (kpw)"_s,
      u"Norwegian Krone (nok)"_s,
      u"Omani Rial (omr)"_s,
      u"Pacific Franc (xpf)"_s,
      u"Pakistani Rupee (pkr)"_s,
      u"Panama Balboa (pab)"_s,
      u"Papua New Guinea Kina (pgk)"_s,
      u"Peruvian Nuevo Sol (pen)"_s,
      u"Philippine Peso (php)"_s,
      u"Polish Zloty (pln)"_s,
      u"Qatar Rial (qar)"_s,
      u"Romanian New Leu (ron)"_s,
      u"Russian Rouble (rub)"_s,
      u"Rwanda Franc (rwf)"_s,
      u"Samoa Tala (wst)"_s,
      u"Sao Tome Dobra (std)"_s,
      u"Saudi Arabian Riyal (sar)"_s,
      u"Seychelles Rupee (scr)"_s,
      u"Sierra Leone Leone (sll)"_s,
      u"Singapore Dollar (sgd)"_s,
      u"Slovak Koruna (skk)"_s,
      u"Solomon Islands Dollar (sbd)"_s,
      u"Somali Shilling (sos)"_s,
      u"South African Rand (zar)"_s,
      u"Sri Lanka Rupee (lkr)"_s,
      u"St Helena Pound (shp)"_s,
      u"Sudanese Pound (sdg)"_s,
      u"Swaziland Lilageni (szl)"_s,
      u"Swedish Krona (sek)"_s,
      u"Swiss Franc (chf)"_s,
      u"Syrian Pound (syp)"_s,
      u"Taiwan Dollar (twd)"_s,
      u"Tanzanian Shilling (tzs)"_s,
      u"Thai Baht (thb)"_s,
      u"Tonga Paang (top)"_s,
      u"Trinidad Tobago Dollar (ttd)"_s,
      u"Tunisian Dinar (tnd)"_s,
      u"Turkish Lira (try)"_s,
      u"UAE Dirham (aed)"_s,
      u"Ugandan Shilling (ugx)"_s,
      u"United States Dollar (usd)"_s,
      u"Uruguayan New Peso (uyu)"_s,
      u"Uzbekistan Sum (uzs)"_s,
      u"Vanuatu Vatu (vuv)"_s,
      u"Venezuelan Bolivar (vef)"_s,
      u"Vietnam Dong (vnd)"_s,
      u"Yemen Riyal (yer)"_s,
      u"Zambian Kwacha (zmk)"_s};
  return items;
}

const QStringList& keDataSourceItems() {
  // The data source code comes from the position alone (see keDataSourceCode), so swapping these
  // two items swaps the codes sent.
  static const QStringList items = {u"Google Keyword Planner AND Clickstream Data"_s, u"Google Keyword Planner"_s};
  return items;
}

QString keItemCode(const QString& item) {
  const qsizetype open = item.indexOf(u'(');
  // ")" is searched for only after "(", so "x)(y" has no code. For example, "Euro (eur)" gives
  // open 5 and close 9, and the mid is "eur".
  const qsizetype close = open < 0 ? -1 : item.indexOf(u')', open + 1);
  if (close < 0) return {};
  // Blanks inside the parentheses are trimmed, so "A ( us )" gives "us".
  return item.mid(open + 1, close - open - 1).trimmed();
}

QString keCountryDisplay(const QString& item) {
  const QString code = keItemCode(item);
  // Any item without a code shows "Global", not only the first item.
  return code.isEmpty() ? u"Global"_s : code;
}

// Any index other than 1 gives "cli", including -1 and indexes past the end.
QString keDataSourceCode(int index) { return index == 1 ? u"gkp"_s : u"cli"_s; }

int keItemIndexForCode(const QStringList& items, const QString& code) {
  // Only the wanted code is trimmed, and matching ignores case, so " US" finds "United States
  // (us)". The first match wins. An empty code matches the first item without parentheses, so ""
  // finds "Global" at index 0 of the country list.
  const QString wanted = code.trimmed();
  for (int i = 0; i < items.size(); ++i)
    if (keItemCode(items.at(i)).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace tessaly
