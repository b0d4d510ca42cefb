#pragma once
// Configuration texts copied between installations, the one-byte text checksum, and the
// scrambled form of the shared e-mail account's password kept in the common configuration.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>

class TClientDataSet;

// Export text of a configuration, one section per dataset, master first:
//   CR LF "@@@" name "-" generator "." master name "." link field "@@@"
// then per record: CR LF, one "FIELD=value" CR LF line per data field, and "$$$".
// Excluded fields (compared without regard to case) are written with an empty value. A value
// the line cannot carry (a line break, or a character the file's code page lacks) is written as
// "FIELD\=value" with "\r", "\n", "\\" and "\uXXXX" escapes; every other value as it stands.
QString ExportaRegistroTexto(TClientDataSet& DataSet, const QStringList& CamposExcluidos);
// The text a configuration file holds: the export preceded by a line "Registros: N" with the
// count of its records, so that a file cut between two records is refused on import too. Imports
// read files with or without that line.
QString TextoArquivoConfiguracao(const QString& Exportacao);
// A section with the current record, or with every record (the position is kept).
QString ExportaDataSetTexto(TClientDataSet& DataSet, const QStringList& CamposExcluidos,
                            const QString& Generator, bool SoRegistroAtual,
                            const TClientDataSet* DataSetMestre, const QString& CampoLigacao);

// One list of a layout kept as areas with their fields: its dataset, generator and link field.
struct TListaExportacao {
    TClientDataSet* DataSet;
    QString Generator;
    QString CampoLigacao;
};
// The export text of a layout of areas, each with its fields: the master's current record (key and
// code left empty), then every area followed by all of its fields. The areas' position is kept;
// with DesligaControles their controls are not refreshed while the areas are walked.
QString ExportaLayoutAreas(TClientDataSet& Mestre, const QString& GeneratorMestre,
                           const TListaExportacao& Areas, const TListaExportacao& Campos,
                           bool DesligaControles);

// What an import needs from the form that receives it and from the server.
struct TDestinoImportacao {
    // The form's client dataset of that name. Existe tells whether the form has a component of
    // that name at all (it may be of another kind, and then nullptr is returned).
    std::function<TClientDataSet*(const QString& Nome, bool& Existe)> Componente;
    // A new key from a database generator.
    std::function<int(const QString& Generator)> LeGenerator;
    // Saves the master (with its nested details) to the server in one transaction.
    std::function<void(TClientDataSet& Mestre)> GravaDataSetTransacao;
};

// Inserts the records of an export text with new keys, links details to their new master, and
// saves the first section's dataset. Lines end in CR LF or LF. The whole text is checked before
// anything is inserted: text that is no export, a record without its closing "$$$" (a file cut
// short), a field the dataset lacks, or no record at all raise Exception naming the line, and a
// value its field refuses raises it naming the line too. Missing or wrong datasets raise
// Exception with the name.
void ImportaConfiguracaoTexto(const QString& Texto, const TDestinoImportacao& Destino);
void ImportaRegistrosTexto(const QString& Texto, TClientDataSet& DataSet, const QString& Generator,
                           int PkMestre, const QString& CampoLigacao,
                           const std::function<int(const QString&)>& LeGenerator);
void ImportaRegistroTexto(const QString& Texto, TClientDataSet& DataSet, const QString& Generator,
                          const QString& CampoLigacao, int PkMestre,
                          const std::function<int(const QString&)>& LeGenerator);

// Sum of the character codes plus a fixed addend, mod 256.
uint8_t ChecksumTexto(QStringView Texto);

// The password kept in the common configuration is scrambled, not encrypted: it keeps the text
// from being read at a glance in the database or an export, nothing more. Anyone with this
// program can unscramble it.
//
// Scrambles Senha (UTF-8, at most the length of the Tipo's table, 32 bytes for Tipo 0) into
// hexadecimal text; raises Exception when the password is too long or the Tipo has no table.
QString EmbaralhaSenha(const QString& Senha, uint8_t Tipo = 0);
// The password back, padded with blanks to the table's length (callers trim it). When the text
// does not have the table's length, shows "Tamanho da Expressão e Definições de posições não
// conferem." and returns an empty text. Bad hexadecimal raises EConvertError.
QString DesembaralhaSenha(const QString& Texto, uint8_t Tipo = 0);
