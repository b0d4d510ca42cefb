#include "framework/LibFuncoesConfiguracao.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <QRandomGenerator>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int AdendoChecksum = 0x5A;
// The two characters of the scramble's key.
constexpr int Chave0 = 'L';
constexpr int Chave1 = 'v';

struct Permutacao {
    int quantidade;
    const char* posicoes;
};
// By Tipo: how many characters a scrambled text holds and where the i-th produced one goes.
constexpr Permutacao kPermutacoes[] = {
    {32, "1,14,27,8,21,2,15,28,9,22,3,16,29,10,23,4,17,30,11,24,5,18,31,12,25,6,19,32,13,26,7,20"},
    {16, "1,6,11,16,5,10,15,4,9,14,3,8,13,2,7,12"},
};

std::vector<int> PosicoesDoTipo(uint8_t tipo) {
    const unsigned indice = tipo & 0x7F;
    if (indice >= std::size(kPermutacoes)) return {};
    const Permutacao& p = kPermutacoes[indice];
    std::vector<int> r;
    for (const QString& s : QString::fromLatin1(p.posicoes).split(QLatin1Char(',')))
        r.push_back(s.toInt());
    if (int(r.size()) != p.quantidade) return {};
    return r;
}

uint8_t ChecksumBytes(const QByteArray& b) {
    int soma = AdendoChecksum;
    for (char c : b)
        soma += uint8_t(c);
    return uint8_t(soma % 256);
}

} // namespace

uint8_t ChecksumTexto(QStringView Texto) {
    unsigned soma = AdendoChecksum;
    for (QChar c : Texto)
        soma += c.unicode();
    return uint8_t(soma % 256);
}

QString EmbaralhaSenha(const QString& Senha, uint8_t Tipo) {
    const std::vector<int> posicoes = PosicoesDoTipo(Tipo);
    if (posicoes.empty()) throw Exception(u"Tipo de embaralhamento desconhecido."_s);
    QByteArray texto = Senha.toUtf8();
    if (texto.size() > qsizetype(posicoes.size()))
        throw Exception(u"Senha maior que %1 caracteres."_s.arg(posicoes.size()));
    texto.append(QByteArray(qsizetype(posicoes.size()) - texto.size(), ' '));
    // The i-th produced character is the one that lands on the i-th position of the table.
    QByteArray produzidos;
    QString pares;
    for (size_t i = 0; i < posicoes.size(); ++i) {
        const int c = uint8_t(texto[posicoes[i] - 1]);
        const int r = int(QRandomGenerator::global()->bounded(256));
        const int b = (c + r + Chave0 - Chave1 + int(i + 1) + ChecksumBytes(produzidos)) & 0xFF;
        pares += QChar(char16_t(r));
        pares += QChar(char16_t(b));
        produzidos.append(char(c));
    }
    return StrToHex(pares);
}

QString DesembaralhaSenha(const QString& Texto, uint8_t Tipo) {
    const std::vector<int> posicoes = PosicoesDoTipo(Tipo);
    const QString pares = HexToStr(Texto);
    QByteArray produzidos;
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2) {
        const int r = pares[i].unicode() & 0xFF;
        const int b = pares[i + 1].unicode() & 0xFF;
        const int ordem = int(i / 2) + 1;
        const int c = (b - r - Chave0 + Chave1 - ordem - ChecksumBytes(produzidos)) & 0xFF;
        produzidos.append(char(c));
    }
    if (posicoes.empty() || produzidos.size() != qsizetype(posicoes.size())) {
        Mensagem(u"Tamanho da Expressão e Definições de posições não conferem."_s, 1);
        return QString();
    }
    QByteArray resultado(produzidos.size(), ' ');
    for (size_t i = 0; i < posicoes.size(); ++i)
        resultado[posicoes[i] - 1] = produzidos[qsizetype(i)];
    return QString::fromUtf8(resultado);
}

// ---------------------------------------------------------------------------------------------
// Export and import of configurations

namespace {
const QString CrLf = u"\r\n"_s;

// Bound controls stay still while the export walks the records; enabled again on every way out.
class ControlesDesabilitados {
public:
    explicit ControlesDesabilitados(TClientDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlesDesabilitados() { ds_.EnableControls(); }
    ControlesDesabilitados(const ControlesDesabilitados&) = delete;
    ControlesDesabilitados& operator=(const ControlesDesabilitados&) = delete;

private:
    TClientDataSet& ds_;
};
} // namespace

QString ExportaRegistroTexto(TClientDataSet& DataSet, const QStringList& CamposExcluidos) {
    QString r = CrLf;
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const TField* f = DataSet.Fields(i);
        if (f->FieldKind() != fkData || f->DataType() == ftDataSet) continue;
        const bool excluido = IndiceNoArray(f->FieldName(), CamposExcluidos, true) >= 0;
        r += f->FieldName() + QLatin1Char('=') + (excluido ? QString() : f->AsString()) + CrLf;
    }
    return r + u"$$$"_s;
}

QString ExportaDataSetTexto(TClientDataSet& DataSet, const QStringList& CamposExcluidos,
                            const QString& Generator, bool SoRegistroAtual,
                            const TClientDataSet* DataSetMestre, const QString& CampoLigacao) {
    QString r = CrLf + u"@@@"_s + DataSet.Name() + QLatin1Char('-') + Generator +
                QLatin1Char('.') + (DataSetMestre ? DataSetMestre->Name() : QString()) + QLatin1Char('.') +
                CampoLigacao + u"@@@"_s;
    if (SoRegistroAtual) return r + ExportaRegistroTexto(DataSet, CamposExcluidos);
    ControlesDesabilitados desabilitados(DataSet);
    const TBookmark marca = DataSet.GetBookmark();
    try {
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
            r += ExportaRegistroTexto(DataSet, CamposExcluidos);
    } catch (...) {
        if (DataSet.BookmarkValid(marca)) DataSet.GotoBookmark(marca);
        throw;
    }
    if (DataSet.BookmarkValid(marca)) DataSet.GotoBookmark(marca);
    return r;
}

void ImportaRegistroTexto(const QString& Texto, TClientDataSet& DataSet, const QString& Generator,
                          const QString& CampoLigacao, int PkMestre,
                          const std::function<int(const QString&)>& LeGenerator) {
    if (!Texto.contains(QLatin1Char('='))) return;
    DataSet.Append();
    qsizetype de = 0;
    for (qsizetype a = Texto.indexOf(QLatin1Char('='), de); a >= 0; a = Texto.indexOf(QLatin1Char('='), de)) {
        qsizetype b = Texto.indexOf(CrLf, a);
        if (b < 0) b = Texto.size();
        const QString nome = Texto.mid(de, a - de);
        const QString valor = Texto.mid(a + 1, b - a - 1);
        if (!CampoLigacao.isEmpty() && PkMestre != 0 &&
            nome.compare(CampoLigacao, Qt::CaseInsensitive) == 0) {
            DataSet.FieldByName(nome)->SetAsInteger(PkMestre);
        } else if (nome.compare(u"PK"_s, Qt::CaseInsensitive) == 0 && !Generator.isEmpty()) {
            // A copied configuration never keeps the keys of the installation it came from.
            if (!LeGenerator)
                throw Exception(u"Generator "_s + Generator + u" indisponível."_s);
            DataSet.FieldByName(nome)->SetAsInteger(LeGenerator(Generator));
        } else if (!valor.isEmpty()) {
            DataSet.FieldByName(nome)->SetText(valor);
        }
        de = b + 2;
    }
    DataSet.Post();
}

void ImportaRegistrosTexto(const QString& Texto, TClientDataSet& DataSet, const QString& Generator,
                           int PkMestre, const QString& CampoLigacao,
                           const std::function<int(const QString&)>& LeGenerator) {
    QString resto = Texto;
    while (!resto.isEmpty()) {
        const qsizetype p = resto.indexOf(u"$$$"_s);
        if (p < 0) {
            ImportaRegistroTexto(resto, DataSet, Generator, CampoLigacao, PkMestre, LeGenerator);
            break;
        }
        ImportaRegistroTexto(resto.left(p), DataSet, Generator, CampoLigacao, PkMestre, LeGenerator);
        resto = resto.mid(p + 5);
    }
}

void ImportaConfiguracaoTexto(const QString& Texto, const TDestinoImportacao& Destino) {
    QString texto = Texto;
    TClientDataSet* primeiro = nullptr;
    const QString marca = u"@@@"_s;
    while (!texto.isEmpty()) {
        const int abre = PosCoringa(marca, texto, QLatin1Char('?'));
        if (abre == 0) break; // nothing but trailing text
        texto = texto.mid(abre + 2);
        const int fecha = PosCoringa(marca, texto, QLatin1Char('?'));
        QString cabecalho = fecha > 0 ? texto.left(fecha - 1) : texto;
        const QString nome = ExtraiToken(cabecalho, QLatin1Char('-'));
        const QString generator = ExtraiToken(cabecalho, QLatin1Char('.'));
        const QString mestre = ExtraiToken(cabecalho, QLatin1Char('.'));
        const QString ligacao = cabecalho;

        bool existe = false;
        TClientDataSet* ds = Destino.Componente ? Destino.Componente(nome, existe) : nullptr;
        if (!ds) {
            throw Exception(nome + (existe ? u" não é ClientDataSet."_s
                                           : u" não encontrada."_s));
        }
        int pkMestre = 0;
        if (!mestre.isEmpty()) {
            bool existeMestre = false;
            TClientDataSet* dsMestre = Destino.Componente(mestre, existeMestre);
            if (!dsMestre) {
                throw Exception(mestre + (existeMestre ? u" não é ClientDataSet."_s
                                                       : u" não encontrado."_s));
            }
            // The master's record imported just before, with its new key.
            pkMestre = dsMestre->FieldByName(u"Pk")->AsInteger();
        }
        if (fecha == 0) {
            texto.clear();
            continue;
        }
        texto = texto.mid(fecha + 4); // past "@@@" and the CR LF of the first record
        QString secao;
        const int proxima = PosCoringa(marca, texto, QLatin1Char('?'));
        if (proxima > 0) {
            secao = texto.left(proxima - 1);
            texto = texto.mid(proxima - 1);
        } else {
            secao = texto;
            texto.clear();
        }
        ImportaRegistrosTexto(secao, *ds, generator, pkMestre, ligacao, Destino.LeGenerator);
        if (!primeiro) primeiro = ds;
    }
    if (primeiro && Destino.GravaDataSetTransacao) Destino.GravaDataSetTransacao(*primeiro);
}

QString ExportaLayoutAreas(TClientDataSet& Mestre, const QString& GeneratorMestre,
                           const TListaExportacao& Areas, const TListaExportacao& Campos,
                           bool DesligaControles) {
    QString texto =
        ExportaDataSetTexto(Mestre, {u"Pk"_s, u"Codigo"_s}, GeneratorMestre, true, nullptr, QString());
    TClientDataSet& areas = *Areas.DataSet;
    if (!areas.Active()) return texto;
    ParaCadaLinha(
        areas,
        [&] {
            texto +=
                ExportaDataSetTexto(areas, {u"Pk"_s}, Areas.Generator, true, &Mestre, Areas.CampoLigacao);
            if (Campos.DataSet->Active())
                texto += ExportaDataSetTexto(*Campos.DataSet, {u"Pk"_s}, Campos.Generator, false, &areas,
                                             Campos.CampoLigacao);
        },
        DesligaControles);
    return texto;
}
