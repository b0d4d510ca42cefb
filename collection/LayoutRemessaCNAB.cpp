#include "collection/LayoutRemessaCNAB.h"

#include "collection/CobrancaPorBanco.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The names the collection writer answers itself. A CAMPO found anywhere inside this text (a
// substring test, as layouts stored over the years rely on) is evaluated like a formula: VALOR
// and DIASPARAPROTESTO are found inside VALORTOTALBOLETOS and QTDEDIASPARAPROTESTO.
const QString kVariaveisCobranca =
    u"DATAPROCESSAMENTO*HORAPROCESSAMENTO*CODIGOLOTEREMESSA*NUMEROSEQUENCIAL*NUMEROREGISTRONOLOTE*"
    "IDENTIFICACAOEMPRESA*NUMERODACARTEIRA*CODIGOINSTRUCAO1*CODIGOINSTRUCAO2*CODIGOINSTRUCAO3*"
    "CODIGOINSTRUCAO4*CONTACORRENTE*CODIGOAGENCIA*NOMEAGENCIA*DIGITOCONTA*DIGITOAGENCIA*"
    "QTDEDIASPARAPROTESTO*FORMAEMISSAOBOLETO*PROTESTODIASUTEIS*MENSAGEMBOLETOCARTEIRA*MENSAGEMBOLETO*"
    "NOMEBENEFICIARIO*CNPJBENEFICIARIO*ENDERECOBENEFICIARIO*NUMEROBENEFICIARIO*COMPLEMENTOBENEFICIARIO*"
    "BAIRROBENEFICIARIO*CIDADEBENEFICIARIO*CEPBENEFICIARIO*UFBENEFICIARIO*VALORTOTALBOLETOS*"
    "MODALIDADECARTEIRA*"
    "QTDTOTALBOLETOS"_s;

// The payments writer's own names; a CAMPO naming one of them exactly is evaluated like a formula.
const QStringList kVariaveisPagamentos = {
    u"DATAGERACAO"_s,          u"HORAGERACAO"_s,     u"NUMEROSEQUENCIAL"_s, u"CODIGOSEQUENCIALDIA"_s,
    u"IDENTIFICACAOEMPRESA"_s, u"QTDTOTALTITULOS"_s, u"VALORTOTALPAGO"_s};

QString Aspas(const QString& s) {
    return u'"' + s + u'"';
}

QString Texto(TClientDataSet& ds, const char16_t* nome) {
    const TField* f = ds.FindField(QStringView(nome));
    return f ? f->AsString() : QString();
}
int Inteiro(TClientDataSet& ds, const char16_t* nome) {
    const TField* f = ds.FindField(QStringView(nome));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// An integer column as the number a Pascal Str(x:n) would give; text columns are read as numbers.
QString InteiroAlinhado(const TField* f, int largura) {
    qint64 v = 0;
    if (f && !f->IsNull()) v = f->AsString().trimmed().toLongLong();
    return NumeroAlinhado(QString::number(v), largura);
}

} // namespace

QString NumeroAlinhado(const QString& Numero, int Largura) {
    if (Numero.size() > Largura) return QString(Largura, u'#');
    return Numero.rightJustified(Largura, u' ');
}

TLayoutRemessaCNAB LeLayoutRemessaCNAB(TClientDataSet& Layout) {
    TLayoutRemessaCNAB r;
    r.FormulaNomeArquivo = Texto(Layout, u"FORMULANOMEARQUIVO");
    TField* campoAreas = Layout.FindField(u"QAreaRemessaCNAB");
    if (!campoAreas) return r;
    TClientDataSet areas(u"cdsAreaRemessaCNAB"_s);
    TClientDataSet campos(u"cdsCamposRemessaCNAB"_s);
    areas.SetDataSetField(campoAreas);
    for (areas.First(); !areas.Eof(); areas.Next()) {
        TAreaRemessaCNAB a;
        a.Tipo = Inteiro(areas, u"FK_TIPOAREAARQUIVOCNAB");
        a.Linha = Inteiro(areas, u"LINHA");
        a.Filtro = Texto(areas, u"FILTRO");
        if (TField* campoCampos = areas.FindField(u"QCamposRemessaCNAB")) {
            campos.SetDataSetField(campoCampos);
            for (campos.First(); !campos.Eof(); campos.Next())
                a.Campos.push_back({Inteiro(campos, u"ORDEM"), Inteiro(campos, u"TAMANHO"),
                                    Texto(campos, u"CAMPO"), Texto(campos, u"TEXTOFIXO"),
                                    Texto(campos, u"CALCULADO")});
            campos.SetDataSetField(nullptr);
        }
        std::stable_sort(a.Campos.begin(), a.Campos.end(),
                         [](const auto& x, const auto& y) { return x.Ordem < y.Ordem; });
        r.Areas.push_back(std::move(a));
    }
    areas.SetDataSetField(nullptr);
    std::stable_sort(r.Areas.begin(), r.Areas.end(),
                     [](const auto& x, const auto& y) { return x.Linha < y.Linha; });
    return r;
}

TGeradorRemessaCNAB::TGeradorRemessaCNAB(TLayoutRemessaCNAB Layout, TAvaliadorRemessaCNAB Avaliador,
                                         TContextoRemessaCNAB Contexto, TModoRemessaCNAB Modo)
    : layout_(std::move(Layout)), avaliador_(std::move(Avaliador)), contexto_(std::move(Contexto)),
      modo_(Modo) {
    std::stable_sort(layout_.Areas.begin(), layout_.Areas.end(),
                     [](const auto& x, const auto& y) { return x.Linha < y.Linha; });
}

void TGeradorRemessaCNAB::Inicia() {
    linhas_.clear();
    areasLinhas_.clear();
    registros_ = 0;
    registrosLote_ = 0;
    total_ = Currency();
}

const TAreaRemessaCNAB* TGeradorRemessaCNAB::Primeira(int Tipo) const {
    for (const TAreaRemessaCNAB& a : layout_.Areas)
        if (a.Tipo == Tipo) return &a;
    return nullptr;
}

void TGeradorRemessaCNAB::Escreve(const TAreaRemessaCNAB* Area) {
    if (!Area) return;
    ++registros_;
    linhas_ << Linha(*Area);
    areasLinhas_.push_back(Area);
}

void TGeradorRemessaCNAB::EscreveCabecalhos() {
    Escreve(Primeira(1));
    if (modo_ == TModoRemessaCNAB::Pagamentos) return;
    if (const TAreaRemessaCNAB* lote = Primeira(2)) {
        registrosLote_ = 0;
        Escreve(lote);
    }
}

int TGeradorRemessaCNAB::EscreveDetalhes() {
    if (modo_ == TModoRemessaCNAB::Pagamentos) {
        const TAreaRemessaCNAB* a = Primeira(3);
        if (!a) return 0;
        Escreve(a);
        return 1;
    }
    int escritas = 0;
    for (const TAreaRemessaCNAB& a : layout_.Areas) {
        if (a.Tipo != 3) continue;
        if (!a.Filtro.trimmed().isEmpty() && Avalia(a.Filtro).toUpper() != u"TRUE"_s) continue;
        // counted before the line is built, so the line sees its own numbers
        ++registros_;
        ++registrosLote_;
        if (const TField* v = dados_ ? dados_->FindField(u"VALOR") : nullptr) total_ += v->AsCurrency();
        linhas_ << Linha(a);
        areasLinhas_.push_back(&a);
        ++escritas;
    }
    return escritas;
}

void TGeradorRemessaCNAB::EscreveRodapes() {
    if (modo_ == TModoRemessaCNAB::Cobranca) Escreve(Primeira(4));
    Escreve(Primeira(5));
}

namespace {
// The kinds of area as the layout register names them.
QString NomeArea(int Tipo) {
    switch (Tipo) {
    case 1:
        return u"Header de Arquivo"_s;
    case 2:
        return u"Header de Lote"_s;
    case 3:
        return u"Detalhe"_s;
    case 4:
        return u"Trailer de Lote"_s;
    case 5:
        return u"Trailer de Arquivo"_s;
    default:
        return u"tipo %1"_s.arg(Tipo);
    }
}

// Characters as the file will hold them: a character beyond the plane is one byte there.
qsizetype TamanhoNoArquivo(QStringView l) {
    qsizetype n = l.size();
    for (qsizetype i = 0; i + 1 < l.size(); ++i)
        if (l[i].isHighSurrogate() && l[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}
} // namespace

// A bank may open its file with a short header of its own (BRB's of 39 positions before records of
// 400): a file header whose every field declares its size, adding up to less than half the record,
// is written at that size. Answers that size, else -1. A header one field short of the record is
// no such header: it is refused like any other line.
int CabecalhoCurto(const TAreaRemessaCNAB& Area, int Registro) {
    if (Area.Tipo != 1 || Area.Campos.empty()) return -1;
    int soma = 0;
    for (const TCampoRemessaCNAB& c : Area.Campos) {
        if (c.Tamanho <= 0) return -1;
        soma += c.Tamanho;
    }
    return 2 * soma < Registro ? soma : -1;
}

int TamanhoRegistroCNAB(const TLayoutRemessaCNAB& Layout) {
    int maior = 0; // the largest sum of an area whose every field declares its size
    for (const TAreaRemessaCNAB& a : Layout.Areas) {
        int soma = 0;
        bool todos = !a.Campos.empty();
        for (const TCampoRemessaCNAB& c : a.Campos) {
            soma += std::max(c.Tamanho, 0);
            todos = todos && c.Tamanho > 0;
        }
        if (soma == 240 || soma == 400) return soma;
        if (todos) maior = std::max(maior, soma);
    }
    // Sizes declared that add up to no bank's record (a field one short in every area): the
    // record is still the kind's, the smallest that holds them, so the short lines are refused
    // rather than sent to a bank that would refuse the whole file.
    if (maior > 0 && maior < 240) return 240;
    if (maior > 240 && maior < 400) return 400;
    return 0;
}

void TGeradorRemessaCNAB::VerificaTamanhoLinhas() const {
    if (linhas_.isEmpty()) return;
    // A layout whose fields declare a bank's record (240 or 400 positions) writes every line with
    // that length: a file whose lines all came out one short is refused as surely as one line.
    if (const int registro = TamanhoRegistroCNAB(layout_); registro != 0) {
        for (qsizetype i = 0; i < linhas_.size(); ++i) {
            const qsizetype tamanho = TamanhoNoArquivo(linhas_[i]);
            if (tamanho == registro) continue;
            const TAreaRemessaCNAB* a = size_t(i) < areasLinhas_.size() ? areasLinhas_[size_t(i)] : nullptr;
            if (a && tamanho == CabecalhoCurto(*a, registro)) continue;
            throw Exception(u"A linha %1 do arquivo (área %2, linha %3 do layout) tem %4 caracteres, e o "
                            "layout é de registros de %5 posições. Corrija o layout de remessa; o arquivo "
                            "não foi gerado."_s.arg(i + 1)
                                .arg(a ? NomeArea(a->Tipo) : QString())
                                .arg(a ? a->Linha : 0)
                                .arg(tamanho)
                                .arg(registro));
        }
        return;
    }
    const qsizetype primeira = TamanhoNoArquivo(linhas_.first());
    for (qsizetype i = 1; i < linhas_.size(); ++i) {
        const qsizetype tamanho = TamanhoNoArquivo(linhas_[i]);
        if (tamanho == primeira) continue;
        const TAreaRemessaCNAB* a = size_t(i) < areasLinhas_.size() ? areasLinhas_[size_t(i)] : nullptr;
        throw Exception(u"A linha %1 do arquivo (área %2, linha %3 do layout) tem %4 caracteres, e a "
                        "primeira linha tem %5: num arquivo CNAB todos os registros têm o mesmo tamanho. "
                        "Corrija o layout de remessa; o arquivo não foi gerado."_s.arg(i + 1)
                            .arg(a ? NomeArea(a->Tipo) : QString())
                            .arg(a ? a->Linha : 0)
                            .arg(tamanho)
                            .arg(primeira));
    }
}

QString TGeradorRemessaCNAB::Avalia(const QString& Expressao) const {
    return avaliador_.Avalia(Expressao,
                             [this](const QString& Nome, QString& Valor) { Valor = this->Valor(Nome); });
}

bool TGeradorRemessaCNAB::CampoEhVariavel(const QString& Campo) const {
    const QString c = Campo.trimmed().toUpper();
    if (modo_ == TModoRemessaCNAB::Pagamentos) return kVariaveisPagamentos.contains(c);
    return kVariaveisCobranca.contains(c);
}

QString TGeradorRemessaCNAB::Linha(const TAreaRemessaCNAB& Area) const {
    QString linha;
    for (const TCampoRemessaCNAB& c : Area.Campos) {
        if (!c.Campo.isEmpty()) {
            if (CampoEhVariavel(c.Campo))
                linha += avaliador_.RetiraAspas(Avalia(c.Campo));
            else
                linha += TextoColuna(c.Campo);
        } else if (!c.TextoFixo.isEmpty()) {
            linha += c.TextoFixo;
        } else if (!c.Calculado.isEmpty()) {
            linha += avaliador_.RetiraAspas(Avalia(c.Calculado));
        }
    }
    return linha;
}

QString TGeradorRemessaCNAB::NomeArquivo(const QString& Padrao) const {
    if (layout_.FormulaNomeArquivo.trimmed().isEmpty()) return Padrao;
    QString r = Avalia(layout_.FormulaNomeArquivo);
    r.remove(u'"');
    return r;
}

// A plain column appended as it is: dates as dd/mm/yyyy, decimals with "," and no thousands mark.
QString TGeradorRemessaCNAB::TextoColuna(const QString& Nome) const {
    if (!dados_) throw Exception(u"Campo '%1' não encontrado"_s.arg(Nome.trimmed()));
    const TField* f = dados_->FieldByName(Nome.trimmed()); // the dataset's error when it lacks it
    if (f->IsNull()) return {};
    QString s = f->AsString();
    const TFieldType t = f->DataType();
    if (IsNumericType(t) && !IsIntegerType(t)) s.replace(u'.', u',');
    return s;
}

QString TGeradorRemessaCNAB::ValorColuna(const QString& Nome) const {
    const TField* f = dados_ ? dados_->FindField(Nome) : nullptr;
    if (!f) return {};
    const TFieldType t = f->DataType();
    if (IsNumericType(t)) {
        QString n;
        if (f->IsNull())
            n = u"0.00000"_s;
        else if (IsIntegerType(t))
            n = QString::number(f->AsLargeInt()) + u".00000"_s;
        else if (IsExactType(t))
            n = f->AsCurrency().ToString(u'.', 4) + u'0';
        else
            n = QString::number(f->AsFloat(), 'f', 5);
        return NumeroAlinhado(n, 16);
    }
    if (IsTextType(t) || t == ftBlob || IsDateType(t)) return Aspas(f->IsNull() ? QString() : f->AsString());
    return {};
}

QString TGeradorRemessaCNAB::Valor(const QString& Nome) const {
    return modo_ == TModoRemessaCNAB::Pagamentos ? ValorPagamentos(Nome.trimmed().toUpper())
                                                 : ValorCobranca(Nome.trimmed().toUpper());
}

QString TGeradorRemessaCNAB::ValorCobranca(const QString& n) const {
    const auto conta = [this](const QString& nome) { return Aspas(contexto_.Conta.value(nome)); };
    const auto coluna = [this](const QString& nome) { return dados_ ? dados_->FindField(nome) : nullptr; };
    if (n == u"DATAPROCESSAMENTO"_s) return Aspas(contexto_.Data);
    if (n == u"HORAPROCESSAMENTO"_s) return Aspas(contexto_.Hora);
    if (n == u"NUMEROSEQUENCIAL"_s) return QString::number(registros_);
    if (n == u"CODIGOLOTEREMESSA"_s) return contexto_.CodigoLoteRemessa;
    if (n == u"NUMEROREGISTRONOLOTE"_s) return QString::number(registrosLote_);
    if (n == u"VALORTOTALBOLETOS"_s) return total_.ToString(u'.');
    // the boletos of the run, known before the first line: a header that counts its records (BRB's)
    if (n == u"QTDTOTALBOLETOS"_s) return QString::number(contexto_.QtdTitulos);
    if (n == u"NUMERODACARTEIRA"_s) return InteiroAlinhado(coluna(u"CODIGOCARTEIRA"_s), 3);
    // the bank's modalidade of the wallet, the very value its boletos carry in the bar code
    if (n == u"MODALIDADECARTEIRA"_s) {
        const TField* f = coluna(u"CODIGOCARTEIRA"_s);
        const TField* informada = coluna(u"MODALIDADEINFORMADA"_s);
        return Aspas(ModalidadeCarteira(contexto_.Conta.value(u"CODIGOBANCO"_s).trimmed().toInt(),
                                        f && !f->IsNull() ? f->AsString().trimmed() : QString(),
                                        informada && !informada->IsNull() ? informada->AsString() : QString()));
    }
    if (n.startsWith(u"CODIGOINSTRUCAO"_s)) return InteiroAlinhado(coluna(n), 2);
    if (n == u"CONTACORRENTE"_s || n == u"DIGITOCONTA"_s || n == u"IDENTIFICACAOEMPRESA"_s ||
        n == u"CODIGOBANCO"_s || n == u"CODIGOAGENCIA"_s || n == u"DIGITOAGENCIA"_s || n == u"NOMEAGENCIA"_s)
        return conta(n);
    if (n == u"FORMAEMISSAOBOLETO"_s) {
        const TField* f = coluna(n);
        return Aspas(f ? f->AsString() : QString());
    }
    if (n == u"QTDEDIASPARAPROTESTO"_s) return InteiroAlinhado(coluna(u"DIASPARAPROTESTO"_s), 2);
    if (n.endsWith(u"BENEFICIARIO"_s)) return conta(n);
    return ValorColuna(n);
}

QString TGeradorRemessaCNAB::ValorPagamentos(const QString& n) const {
    if (n == u"DATAGERACAO"_s) return Aspas(contexto_.Data);
    if (n == u"HORAGERACAO"_s) return Aspas(contexto_.Hora);
    if (n == u"NUMEROSEQUENCIAL"_s) return QString::number(registros_);
    if (n == u"CODIGOSEQUENCIALDIA"_s)
        return Aspas(u"%1"_s.arg(contexto_.SequencialDia, 5, 10, QLatin1Char('0')));
    if (n == u"IDENTIFICACAOEMPRESA"_s) return Aspas(contexto_.Conta.value(n));
    if (n == u"QTDTOTALTITULOS"_s) return QString::number(contexto_.QtdTitulos);
    if (n == u"VALORTOTALPAGO"_s) return contexto_.TotalPago.Rounded(2).ToString(u'.');
    return ValorColuna(n);
}

QStringList ErrosBoletoRemessa(const TClientDataSet& Boleto, TDateTime DataProcessamento) {
    const auto vazio = [&Boleto](const char16_t* nome) {
        const TField* f = Boleto.FindField(QStringView(nome));
        return !f || f->AsString().trimmed().isEmpty();
    };
    const auto data = [&Boleto](const char16_t* nome) {
        const TField* f = Boleto.FindField(QStringView(nome));
        return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
    };
    QStringList r;
    const TDateTime vencimento = data(u"DATAVENCIMENTO");
    if (vencimento != DataVazia && DataProcessamento > vencimento)
        r << u"Data de Vencimento inferior ao processamento."_s;
    // the status-2 row of an earlier date would not become the boleto's current status
    const TDateTime ultimo = data(u"DATAULTIMOHISTORICO");
    if (ultimo != DataVazia && DataProcessamento < ultimo)
        r << u"Data de processamento anterior ao último histórico do boleto."_s;
    if (vazio(u"CNPJEMPRESA") && vazio(u"CPFEMPRESA")) r << u"CNPJ/CPF da Empresa não informado."_s;
    if (vazio(u"CNPJCLIENTE") && vazio(u"CPFCLIENTE")) r << u"CNPJ/CPF do Cliente não informado."_s;
    if (vazio(u"ENDERECOCOBRANCA")) r << u"Endereço do Cliente não informado."_s;
    if (vazio(u"BAIRROCOBRANCA")) r << u"Bairro do Cliente não informado."_s;
    if (vazio(u"CIDADECOBRANCA")) r << u"Cidade do Cliente não informada."_s;
    if (vazio(u"CEPCOBRANCA")) r << u"CEP do Cliente não informado."_s;
    if (vazio(u"SIGLAESTADOCOBRANCA")) r << u"UF do Cliente não informado."_s;
    return r;
}

QString NomePadraoRemessa(const QString& CodigoBanco, const QString& CodigoCarteira, TDateTime Data,
                          const QString& Hora) {
    const auto tres = [](const QString& c) {
        return c.trimmed().isEmpty() ? QString()
                                     : u"%1"_s.arg(c.trimmed().toLongLong(), 3, 10, QLatin1Char('0'));
    };
    QString digitos;
    for (QChar c : Hora)
        if (c.isDigit()) digitos += c;
    return u"Remessa_"_s + tres(CodigoBanco) + u'_' + tres(CodigoCarteira) + u'_' +
           ToQDate(Data).toString(u"yyMMdd"_s) + u'_' + digitos + u".txt"_s;
}

QString NomeRemessaPagamentos(TDateTime Data, int Sequencial) {
    return u"PG"_s + ToQDate(Data).toString(u"ddMM"_s) + u"%1"_s.arg(Sequencial, 2, 10, QLatin1Char('0')) +
           u".REM"_s;
}

bool NomeArquivoRemessaValido(const QString& Nome) {
    const QString n = Nome.trimmed();
    if (n.isEmpty() || n == u"."_s || n.contains(u".."_s)) return false;
    for (QChar c : n)
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c)) return false;
    return true;
}

namespace {
// Each character of the Basic Multilingual Plane as its Windows-1252 byte, "?" where the code page
// has none (the encoder would give a control character instead). A control character of the data
// becomes a blank: a line break would end the record early and shift every field after it.
const std::array<char, 0x10000>& Tabela1252() {
    static const std::array<char, 0x10000> tabela = [] {
        std::array<char, 0x10000> t{};
        for (int u = 0; u < 0x10000; ++u) {
            const char16_t c = static_cast<char16_t>(u);
            const QByteArray b = u >= 0xD800 && u < 0xE000 ? QByteArray() : ToWindows1252(QStringView(&c, 1));
            t[u] = u < 0x20 || u == 0x7F ? ' ' : b.size() == 1 && (b[0] != '\x1A' || u == 0x1A) ? b[0] : '?';
        }
        return t;
    }();
    return tabela;
}
} // namespace

QByteArray ConteudoRemessa(const QStringList& Linhas) {
    const auto& tabela = Tabela1252();
    qsizetype tamanho = 0;
    for (const QString& l : Linhas)
        tamanho += l.size() + 2;
    QByteArray r;
    r.reserve(tamanho);
    for (const QString& l : Linhas) {
        for (qsizetype i = 0; i < l.size(); ++i) {
            const char16_t c = l[i].unicode();
            // a character beyond the plane is one "?", not two
            if (QChar::isHighSurrogate(c) && i + 1 < l.size() && QChar::isLowSurrogate(l[i + 1].unicode()))
                ++i;
            r += tabela[c];
        }
        r += "\r\n";
    }
    return r;
}

TArquivoRemessa::TArquivoRemessa(QString Caminho) : caminho_(std::move(Caminho)) {}

TArquivoRemessa::~TArquivoRemessa() {
    Descarta();
}

void TArquivoRemessa::Prepara(const QByteArray& Conteudo) {
    Descarta();
    arquivo_ = std::make_unique<QSaveFile>(caminho_);
    // the temporary file lies beside the target, so putting it in place is a rename
    arquivo_->setDirectWriteFallback(false);
    if (!arquivo_->open(QIODevice::WriteOnly) || arquivo_->write(Conteudo) != Conteudo.size()) {
        const QString erro = arquivo_->errorString();
        Descarta();
        throw Exception(u"Não foi possível gravar o arquivo %1: %2"_s.arg(caminho_, erro));
    }
}

void TArquivoRemessa::Confirma() {
    if (!arquivo_ || !arquivo_->commit()) {
        const QString erro = arquivo_ ? arquivo_->errorString() : QString();
        arquivo_.reset();
        throw Exception(u"Não foi possível gravar o arquivo %1: %2"_s.arg(caminho_, erro));
    }
    arquivo_.reset();
}

void TArquivoRemessa::Descarta() {
    if (arquivo_) arquivo_->cancelWriting();
    arquivo_.reset();
}
