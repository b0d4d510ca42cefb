/*
 * Prints cheques, their backs and their file copies from a data set of cheques, placing each item
 * by a model of lines and columns. A model and the data sets must be set before any print method
 * is called. Printing first checks that the amounts in words fit, then goes either through report
 * objects, whose callbacks draw on the shared printer, or as text to a cheque printer on a COM
 * port. The cursor of the cheque data set is the shared state: the callbacks print the record it
 * stands on, so every step that moves it matters to the next one.
 */
#include "banking/CLibCheques.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesJust.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

#include <QDate>
#include <optional>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kSemModelo = u"Modelo de Cheque não definido"_s;

// A missing field and a null one both read as 0, so callers cannot tell either from a stored zero.
int Inteiro(const TClientDataSet& ds, const char16_t* campo) {
    const TField* f = ds.FindField(QStringView(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString Texto(const TClientDataSet& ds, const char16_t* campo) {
    const TField* f = ds.FindField(QStringView(campo));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Adds the null data set to the cases that give 0; callers take 0 as "no key".
int Chave(const TClientDataSet* ds, const char16_t* campo) {
    return ds ? Inteiro(*ds, campo) : 0;
}

// What the face of one cheque shows.
struct TFaceCheque {
    // Finished text, detached from the record, so the first cheque's face survives moving the
    // cursor to the second.
    QString Valor, Extenso1, Extenso2, Favorecido, Localidade, Dia, Mes, Ano;
};

} // namespace

// Reads whatever columns the data set has. A column missing from the query raises nothing and
// leaves 0 or an empty text, so a new model field has to be added both here and to the select in
// SetModeloCheque.
TModeloCheque TModeloCheque::De(const TClientDataSet& m) {
    TModeloCheque r;
    r.ColunaDia = Inteiro(m, u"COLUNADIA");
    r.LinhaBomPara = Inteiro(m, u"LINHABOMPARA");
    r.ColunaBomPara = Inteiro(m, u"COLUNABOMPARA");
    r.NumeroLinhasCheque = Inteiro(m, u"NUMEROLINHASCHEQUE");
    r.QtdeColunasFormulario = Inteiro(m, u"QTDECOLUNASFORMULARIO");
    r.Posicao2Coluna = Inteiro(m, u"POSICAO2COLUNA");
    r.QtdeLinhasApular = Inteiro(m, u"QTDELINHASAPULAR");
    r.ChequesAntesDePularLinhas = Inteiro(m, u"CHEQUESANTESDEPULARLINHAS");
    r.TipoImpressao = Inteiro(m, u"TIPOIMPRESSAO");
    r.SaltoLinha = Texto(m, u"SALTOLINHA");
    r.LinhaValorCheque = Inteiro(m, u"LINHAVALORCHEQUE");
    r.ColunaValorCheque = Inteiro(m, u"COLUNAVALORCHEQUE");
    r.LinhaExtenso1 = Inteiro(m, u"LINHAEXTENSO1");
    r.ColunaExtenso1 = Inteiro(m, u"COLUNAEXTENSO1");
    r.TamanhoExtenso1 = Inteiro(m, u"TAMANHOEXTENSO1");
    r.LinhaExtenso2 = Inteiro(m, u"LINHAEXTENSO2");
    r.ColunaExtenso2 = Inteiro(m, u"COLUNAEXTENSO2");
    r.TamanhoExtenso2 = Inteiro(m, u"TAMANHOEXTENSO2");
    r.LinhaFavorecido = Inteiro(m, u"LINHAFAVORECIDO");
    r.ColunaFavorecido = Inteiro(m, u"COLUNAFAVORECIDO");
    r.LinhaLocalidadeData = Inteiro(m, u"LINHALOCALIDADEDATA");
    r.ColunaLocalidade = Inteiro(m, u"COLUNALOCALIDADE");
    r.ColunaMes = Inteiro(m, u"COLUNAMES");
    r.ColunaAno = Inteiro(m, u"COLUNAANO");
    r.Compactado = Texto(m, u"COMPACTADO");
    r.Ano4Casas = Texto(m, u"ANO4CASAS");
    r.ImprimeVerso = Texto(m, u"IMPRIMEVERSO");
    r.LinhaVerso = Inteiro(m, u"LINHAVERSO");
    r.ColunaVerso = Inteiro(m, u"COLUNAVERSO");
    r.TamanhoDescricaoVerso = Inteiro(m, u"TAMANHODESCRICAOVERSO");
    return r;
}

QString ValorFaceCheque(Currency Valor) {
    return u"# R$ "_s + Trim(StrCurrency(Valor.ToLongDouble(), 0, true)) + u" #"_s;
}

// Spreads the amount in words over the two lines of the model. Returns false when the words need
// more than two lines; Linha2 then holds only the first part of the remainder, so a caller that
// ignores the result can print an incomplete amount.
bool ExtensoCheque(Currency Valor, int TamanhoExtenso1, int TamanhoExtenso2, QString& Linha1,
                   QString& Linha2) {
    const QString palavras = Extenso(Valor.ToLongDouble(), true);
    // The first line is shorter by the difference of the widths: its words start after that many
    // blanks and are justified in what is left, the following lines at the full second width.
    const int recuo = std::max(0, TamanhoExtenso2 - TamanhoExtenso1);
    // With widths 40 and 60 the indent is 20 and the words get 40 columns. If the first width is
    // the larger, there is no indent and the words still get only the second width. The minimum of
    // 1 keeps an unset model from asking for a width of zero.
    const int largura1 = std::max(1, TamanhoExtenso2 - recuo);
    TArrayString primeira;
    JustificaTexto(palavras, uint16_t(largura1), primeira);
    Linha1 = Space(recuo) + (primeira.isEmpty() ? QString() : primeira.front());
    // The words that the first line took, out of the rest.
    QStringList resto = Trim(palavras).split(u' ', Qt::SkipEmptyParts);
    // Words are counted, not characters, because justifying may widen the gaps between them. If
    // the first line took 5 of 9 words, the remaining 4 go on to the second line.
    const qsizetype usadas = primeira.isEmpty() ? 0 : Trim(primeira.front()).split(u' ', Qt::SkipEmptyParts).size();
    resto = resto.mid(usadas);
    bool cabe = true;
    if (resto.isEmpty()) {
        // The pad width is never below the current length, so the padding is not asked to shorten
        // the text.
        Linha1 = PadR(Linha1, std::max<int>(int(Linha1.size()), TamanhoExtenso1), u'*');
        Linha2.clear();
    } else {
        TArrayString seguintes;
        JustificaTexto(resto.join(u' '), uint16_t(std::max(1, TamanhoExtenso2)), seguintes);
        Linha2 = seguintes.isEmpty() ? QString() : seguintes.front();
        // More than one further line means that some words have no place on the cheque.
        cabe = seguintes.size() <= 1;
    }
    // The unused part of the second line is filled with asterisks; when no words are left for it
    // and its width is 60, it is 60 asterisks.
    Linha2 = PadR(Linha2, std::max<int>(int(Linha2.size()), TamanhoExtenso2), u'*');
    return cabe;
}

// Builds one cheque as a single string for the cheque printer. Each field is ESC, a command
// character and the text, closed by CR LF; the record opens with ESC @ and ends with two commands
// without text, the last one without CR LF. The date goes with a two-digit year.
QString RegistroImpressoraCheque(Currency Valor, const QString& CodigoBanco, TDateTime DataEmissao,
                                 const QString& Favorecido, const QString& Localidade) {
    const QString esc = QChar(0x1B);
    const QString fim = u"\r\n"_s;
    return esc + u"@"_s + fim + esc + QChar(0xA3) + Trim(StrNumero(Valor.ToLongDouble(), 20, 2)) + fim + esc +
           QChar(0xA2) + CodigoBanco + fim + esc + QChar(0xA4) + ToQDate(DataEmissao).toString(u"dd/MM/yy"_s) +
           fim + esc + QChar(0xA6) + Favorecido + fim + esc + QChar(0xA7) + Localidade + fim + esc + QChar(0xB1) +
           fim + esc + QChar(0xB0);
}

QString MesCheque(TDateTime Data) {
    // Nine columns is the length of "fevereiro", the longest month name in Portuguese.
    return PadR(MesPorExtenso(ToQDate(Data).month()), 9);
}

TCvCheques::TCvCheques(QObject* Owner) : QObject(Owner) {
    relCheques_ = new TCvRelatorio(this);
    relCopias_ = new TCvRelatorio(this);
    relVerso_ = new TCvRelatorio(this);
    // The print routines place every line themselves, so a standard header or footer would shift
    // or overprint the cheque.
    for (TCvRelatorio* r : {relCheques_, relCopias_, relVerso_}) {
        r->CabecalhoPadrao = false;
        r->RodapePadrao = false;
    }
    for (TCvRelatorio* r : {relCopias_, relVerso_}) {
        r->Compacta = false;
        r->Relatorio132Colunas = false;
    }
    // Only a starting value: ImprimeCheques sets the routine again before each run.
    relCheques_->RotinaImpressao = [this] { ImprimeFolhaSolta(); };
    relCopias_->NomeFilaImpressao = u"Copia de Cheque"_s;
    relCheques_->NomeFilaImpressao = u"Cheques"_s;
    relVerso_->NomeFilaImpressao = u"Verso de Cheque"_s;
}

TCvCheques::~TCvCheques() = default;

// Loads the model by key. Key 0 runs no query and stores a default model, which SemModelo then
// reports as no model chosen.
void TCvCheques::SetModeloCheque(int PkModelo) {
    TModeloCheque modelo;
    if (PkModelo != 0) {
        auto ds = CriaConsultaGenerica(
            u"select COLUNADIA,LINHABOMPARA,COLUNABOMPARA,NUMEROLINHASCHEQUE,QTDECOLUNASFORMULARIO,POSICAO2COLUNA,"
            "QTDELINHASAPULAR,CHEQUESANTESDEPULARLINHAS,TIPOIMPRESSAO,SALTOLINHA,LINHAVALORCHEQUE,COLUNAVALORCHEQUE,"
            "LINHAEXTENSO1,COLUNAEXTENSO1,TAMANHOEXTENSO1,LINHAEXTENSO2,COLUNAEXTENSO2,TAMANHOEXTENSO2,"
            "LINHAFAVORECIDO,COLUNAFAVORECIDO,LINHALOCALIDADEDATA,COLUNALOCALIDADE,COLUNAMES,COLUNAANO,COMPACTADO,"
            "Ano4Casas,ImprimeVerso,LinhaVerso,ColunaVerso,TamanhoDescricaoVerso from CONFIGURACAOCHEQUE "
            "where PK = :PK"_s,
            {{u"PK"_s, PkModelo}});
        ds->Open();
        if (!ds->IsEmpty()) modelo = TModeloCheque::De(*ds);
    }
    DefineModelo(PkModelo, modelo);
}

// Key and model are stored together, but SemModelo looks only at the key: a model passed in
// directly needs a key other than 0, or nothing is printed.
void TCvCheques::DefineModelo(int PkModelo, const TModeloCheque& Modelo) {
    pkModelo_ = PkModelo;
    modelo_ = Modelo;
}

// Only the pointers are stored, so both data sets must stay alive while printing. Without cheques
// the print methods return at once; without payments, texts and copies leave out the settled
// titles.
void TCvCheques::DefineDataSets(TClientDataSet* Cheques, TClientDataSet* Pagamentos) {
    cheques_ = Cheques;
    pagamentos_ = Pagamentos;
}

// Besides answering, it shows the message itself, so callers just return. They test it before the
// data set, and the message therefore appears even when no cheques were given.
bool TCvCheques::SemModelo() const {
    if (pkModelo_ != 0) return false;
    Mensagem(kSemModelo, 1);
    return true;
}

// Only the exact texts "6" and "S" select six lines per inch and condensed print; any other value,
// an empty one included, gives eight lines and normal width. Each call is paired with
// RestauraImpressora, which sets six lines and normal width whatever was in force before.
void TCvCheques::AplicaConfiguracaoImpressora() {
    TCvPrinter* p = CvPrinter();
    if (modelo_.SaltoLinha == u"6"_s)
        p->SeisLinhasPorPolegada();
    else
        p->OitoLinhasPorPolegada();
    if (modelo_.Compactado == u"S"_s)
        p->LigaCompactado();
    else
        p->DesligaCompactado();
}

void TCvCheques::RestauraImpressora() {
    CvPrinter()->SeisLinhasPorPolegada();
    CvPrinter()->DesligaCompactado();
}

// Prints the current cheque and, on a two-column form, the next one beside it. On return the
// cursor stands on the last cheque printed, so one Next by the caller moves past both. Contador
// counts calls that printed, so a pair adds 1, not 2.
void TCvCheques::ImprimeUmCheque(int& Contador) {
    TCvPrinter* p = CvPrinter();
    AplicaConfiguracaoImpressora();
    const auto face = [this](const TClientDataSet& c) {
        TFaceCheque f;
        const Currency valor = c.FieldByName(u"Valor")->AsCurrency();
        f.Valor = ValorFaceCheque(valor);
        // The result is not tested here because ImprimeCheques has already checked every amount
        // with the same widths.
        ExtensoCheque(valor, modelo_.TamanhoExtenso1, modelo_.TamanhoExtenso2, f.Extenso1, f.Extenso2);
        f.Favorecido = c.FieldByName(u"Favorecido")->AsString();
        f.Localidade = c.FieldByName(u"Localidade")->AsString();
        const QDate d = ToQDate(c.FieldByName(u"DataEmissao")->AsDateTime());
        f.Dia = StrZero(d.day(), 2);
        f.Mes = MesCheque(FromQDate(d));
        // The year 2024 gives "2024" when the model asks for four digits, "24" otherwise.
        f.Ano = modelo_.Ano4Casas == u"S"_s ? StrZero(d.year(), 4) : StrZero(d.year() % 100, 2);
        return f;
    };
    const TFaceCheque primeiro = face(*cheques_);
    std::optional<TFaceCheque> segundo;
    // Posicao2Coluna is both the switch for two columns and the distance between them. With an odd
    // number of cheques the last one finds no neighbour and is printed alone.
    if (modelo_.Posicao2Coluna != 0) {
        cheques_->Next();
        if (!cheques_->Eof()) {
            segundo = face(*cheques_);
            // The place is the first cheque's.
            segundo->Localidade = primeiro.Localidade;
            cheques_->Prior();
        }
    }
    // The model's lines count from the top of each cheque, so the position starts again at zero
    // for every one on a continuous form.
    p->DefinePosicao(0, 0);
    const int desloca = modelo_.Posicao2Coluna;
    const auto item = [&](int linha, int coluna, const QString& a, const QString& b) {
        p->Imprime(linha, coluna, false, a);
        if (segundo) p->Imprime(linha, coluna + desloca, false, b);
    };
    // Without a second cheque this only gives the reference something to bind to; item does not
    // print it.
    const TFaceCheque& s = segundo ? *segundo : primeiro;
    item(modelo_.LinhaValorCheque, modelo_.ColunaValorCheque, primeiro.Valor, s.Valor);
    item(modelo_.LinhaExtenso1, modelo_.ColunaExtenso1, primeiro.Extenso1, s.Extenso1);
    item(modelo_.LinhaExtenso2, modelo_.ColunaExtenso2, primeiro.Extenso2, s.Extenso2);
    item(modelo_.LinhaFavorecido, modelo_.ColunaFavorecido, primeiro.Favorecido, s.Favorecido);
    item(modelo_.LinhaLocalidadeData, modelo_.ColunaLocalidade, primeiro.Localidade, s.Localidade);
    item(modelo_.LinhaLocalidadeData, modelo_.ColunaDia, primeiro.Dia, s.Dia);
    item(modelo_.LinhaLocalidadeData, modelo_.ColunaMes, primeiro.Mes, s.Mes);
    item(modelo_.LinhaLocalidadeData, modelo_.ColunaAno, primeiro.Ano, s.Ano);
    // Moves back onto the second cheque, which the Prior above had left, so that the caller's Next
    // does not print it again.
    if (segundo) cheques_->Next();
    ++Contador;
    // The test for zero also avoids a division by zero. With 3 cheques and 2 lines, the paper
    // advances 2 extra lines after calls 3, 6, 9 and so on.
    const int salto = modelo_.ChequesAntesDePularLinhas != 0 && Contador % modelo_.ChequesAntesDePularLinhas == 0
                          ? modelo_.QtdeLinhasApular
                          : 0;
    p->Posiciona(modelo_.NumeroLinhasCheque + salto, 0, false);
    RestauraImpressora();
}

// The count starts at 0 on every sheet and reaches 1, so a setting of 1 adds the extra lines and a
// larger one does not.
void TCvCheques::ImprimeFolhaSolta() {
    int contador = 0;
    ImprimeUmCheque(contador);
}

// Starts at the current record, so the caller has to go to the first one before. One counter runs
// through the whole form, which lets the extra lines fall at regular intervals.
void TCvCheques::ImprimeFormularioContinuo() {
    int contador = 0;
    while (!cheques_->Eof()) {
        ImprimeUmCheque(contador);
        cheques_->Next();
    }
}

bool TCvCheques::EnviaImpressoraCheque(const QString& Texto, int PortaCom) {
    // Checked before the casts below, where a negative number would wrap to a large port number.
    if (PortaCom < 1 || PortaCom > 10) {
        Mensagem(u"Porta COM deve ser de 1 a 10."_s, 1);
        return false;
    }
    try {
        ConfiguraPortaCom(uint16_t(PortaCom), 9600);
        EnviaPortaCom(Texto, uint16_t(PortaCom));
    } catch (const Exception& e) {
        // A port failure becomes a message and false, which stops the loop in ImprimeCheques with
        // the cursor still on the cheque that was not sent.
        Mensagem(e.Message(), 1);
        return false;
    }
    return true;
}

// Walks the whole data set and so moves the cursor: on success it ends past the last cheque, and
// on failure it stays on the one named in the message.
bool TCvCheques::ExtensosCabem() {
    // the cheque printer writes the words itself; on the text grid they have the model's two lines
    if (modelo_.TipoImpressao != 1 && modelo_.TipoImpressao != 2) return true;
    for (cheques_->First(); !cheques_->Eof(); cheques_->Next()) {
        const Currency valor = cheques_->FieldByName(u"Valor")->AsCurrency();
        QString l1, l2;
        if (ExtensoCheque(valor, modelo_.TamanhoExtenso1, modelo_.TamanhoExtenso2, l1, l2)) continue;
        const TField* numero = cheques_->FindField(u"NumeroCheque"_s);
        Mensagem(u"O valor por extenso do cheque %1 (%2) não cabe nas duas linhas do modelo de cheque: "
                 "aumente o tamanho do extenso no modelo. Nenhum cheque foi impresso."_s.arg(
                     numero ? numero->AsString() : QString(), ValorFaceCheque(valor)),
                 1);
        return false;
    }
    return true;
}

// Prints according to TipoImpressao: 1 runs one report per cheque, 2 one report for the whole
// form, 3 sends each cheque to the COM port; other values print nothing and give false. Answering
// no, or a failure, stops the loop and gives false even if earlier cheques have already been
// printed.
bool TCvCheques::ImprimeCheques(int PortaCom) {
    if (SemModelo() || !cheques_) return false;
    // every cheque is checked before the first one is printed
    if (!ExtensosCabem()) return false;
    // ExtensosCabem may have left the cursor at the end, where the loops below would print
    // nothing.
    cheques_->First();
    bool resultado = false;
    const QString pergunta = u"Posicione o Cheque, para que seja impresso corretamente. Continua a Impressão ?"_s;
    switch (modelo_.TipoImpressao) {
    case 1:
        resultado = true;
        while (resultado && !cheques_->Eof()) {
            if (Mensagem(pergunta, 3, 1) == mrYes) {
                // An earlier continuous run on this object may have left its own routine in the
                // report, which would print all the remaining cheques on one confirmation.
                relCheques_->RotinaImpressao = [this] { ImprimeFolhaSolta(); };
                resultado = relCheques_->Executa();
            } else {
                resultado = false;
            }
            // Moves on only after success, so a refused or failed cheque remains the current one.
            if (resultado) cheques_->Next();
        }
        break;
    case 2:
        relCheques_->RotinaImpressao = [this] { ImprimeFormularioContinuo(); };
        resultado = relCheques_->Executa();
        break;
    case 3:
        resultado = true;
        while (resultado && !cheques_->Eof()) {
            if (Mensagem(pergunta, 3, 1) == mrYes) {
                const TClientDataSet& c = *cheques_;
                resultado = EnviaImpressoraCheque(
                    RegistroImpressoraCheque(c.FieldByName(u"Valor")->AsCurrency(),
                                             c.FieldByName(u"CodigoBanco")->AsString(),
                                             c.FieldByName(u"DataEmissao")->AsDateTime(),
                                             c.FieldByName(u"Favorecido")->AsString(),
                                             c.FieldByName(u"Localidade")->AsString()),
                    PortaCom);
            } else {
                resultado = false;
            }
            if (resultado) cheques_->Next();
        }
        break;
    default:
        resultado = false;
    }
    if (resultado) ImprimeVerso(true, PortaCom);
    return resultado;
}

// The cheque's own note comes first; without one, the histories of the payments settled with it
// are joined, the first after a blank and the rest after commas, as in " A, B". The result is
// empty when there is neither note nor settlement key. The search moves the cursor of the
// payments.
QString TCvCheques::TextoVerso() const {
    if (!cheques_) return {};
    const QString observacao = cheques_->FieldByName(u"Observacao")->AsString();
    if (!Vazio(observacao)) return observacao;
    if (!pagamentos_) return {};
    const int baixa = Chave(cheques_, u"FK_BaixaPagarReceber");
    if (baixa == 0) return {};
    QString texto;
    bool achou = false;
    for (pagamentos_->First(); !pagamentos_->Eof(); pagamentos_->Next()) {
        if (Chave(pagamentos_, u"FK_BaixaPagarReceber") != baixa) {
            // Stops at the end of the first run of matching rows, so the payments must be grouped
            // by settlement: with keys 7, 7, 9, 7 and settlement 7, only the first two are read.
            if (achou) break;
            continue;
        }
        texto += (achou ? u", "_s : u" "_s) + pagamentos_->FieldByName(u"DescricaoHistorico")->AsString();
        achou = true;
    }
    return texto;
}

// Runs as the report's callback and takes its text from textoVerso_, which ImprimeVerso fills just
// before starting the report.
void TCvCheques::ImprimeVersoTexto() {
    TCvPrinter* p = CvPrinter();
    AplicaConfiguracaoImpressora();
    TArrayString linhas;
    JustificaTexto(textoVerso_, uint16_t(std::max(1, modelo_.TamanhoDescricaoVerso)), linhas);
    int linha = modelo_.LinhaVerso;
    for (const QString& l : linhas)
        p->Imprime(linha++, modelo_.ColunaVerso, false, l);
    RestauraImpressora();
}

// Continuous forms get no back, and neither does a model without "S" in ImprimeVerso. Pergunta
// false skips the question to the user, not these conditions.
void TCvCheques::ImprimeVerso(bool Pergunta, int PortaCom) {
    if (SemModelo() || !cheques_) return;
    if (modelo_.ImprimeVerso != u"S"_s || modelo_.TipoImpressao == 2) return;
    if (Pergunta && Mensagem(u"Deseja emitir o Verso do Cheque?"_s, 3, 1) != mrYes) return;
    textoVerso_ = TextoVerso();
    if (Vazio(textoVerso_)) return;
    if (modelo_.TipoImpressao == 1) {
        relVerso_->RotinaImpressao = [this] { ImprimeVersoTexto(); };
        relVerso_->Executa();
    } else if (modelo_.TipoImpressao == 3 && pagamentos_) {
        TArrayString linhas;
        JustificaTexto(textoVerso_, uint16_t(std::max(1, modelo_.TamanhoDescricaoVerso)), linhas);
        const QString recuo = Space(std::max(0, modelo_.ColunaVerso - 1));
        QStringList corpo;
        for (const QString& l : linhas)
            corpo.append(recuo + l);
        const QString texto = Replicate(u"\r\n", std::max(0, modelo_.LinhaVerso - 1)) + corpo.join(u"\r\n"_s) + u"\r\n"_s;
        EnviaImpressoraCheque(texto, PortaCom);
    }
}

void TCvCheques::ImprimeCopias(bool Pergunta) {
    if (SemModelo() || !cheques_) return;
    if (Pergunta && Mensagem(u"Deseja emitir as Cópias de Cheque?"_s, 3, 1) != mrYes) return;
    // The report calls this during Executa; the loop goes over all the cheques, wherever the
    // cursor stood, and leaves it at the end.
    relCopias_->RotinaImpressao = [this] {
        for (cheques_->First(); !cheques_->Eof(); cheques_->Next())
            ImprimeCopiaCheque();
    };
    relCopias_->Executa();
}

// Sets Linha back to 1, so it belongs only at the top of a page. The other heading methods advance
// first and then print, which leaves Linha on the last line written.
void TCvCheques::CabecalhoCopia(int& Linha) {
    TCvPrinter* p = CvPrinter();
    Linha = 1;
    p->Imprime(Linha, 1, false, u"Copia de Cheque"_s);
    p->Imprime(Linha, 71, false, u"Folha: "_s + QString::number(p->PaginaAtual()));
}

void TCvCheques::LinhaNumeroCheque(int& Linha) {
    Linha += 2;
    CvPrinter()->Imprime(Linha, 1, false,
                         u"Nro.Cheque: "_s + StrZero(cheques_->FieldByName(u"NumeroCheque")->AsInteger(), 7) +
                             u" Conta: "_s + cheques_->FieldByName(u"ContaCorrente")->AsString() + u" Banco: "_s +
                             cheques_->FieldByName(u"NomeBanco")->AsString());
}

void TCvCheques::CabecalhoTitulosCopia(int& Linha) {
    TCvPrinter* p = CvPrinter();
    Linha += 2;
    // The headings and dashes match the columns used for the rows in ImprimeCopiaCheque: 1, 22,
    // 31, 62 and 122. Change them together.
    p->Imprime(Linha, 1, false,
               u"Título               Vencto.  Fornecedor                     Historico                            "
               "                       Valor Pago"_s);
    ++Linha;
    p->Imprime(Linha, 1, false,
               u"-------------------- -------- ------------------------------ ------------------------------------"
               "----------------------- ----------"_s);
}

void TCvCheques::ImprimeCopiaCheque() {
    TCvPrinter* p = CvPrinter();
    const TClientDataSet& c = *cheques_;
    int linha = 0;
    CabecalhoCopia(linha);

    const Currency valor = c.FieldByName(u"Valor")->AsCurrency();
    linha += 2;
    p->Imprime(linha, 1, false, PadL(ValorFaceCheque(valor), 78));
    TArrayString extenso;
    // The five asterisks only reserve room on the first line: they are cut off below and the words
    // are printed from column 6, where they would have stood.
    JustificaTexto(u"*****"_s + Extenso(valor.ToLongDouble(), true), 78, extenso);
    linha += 2;
    p->Imprime(linha, 6, false, extenso.isEmpty() ? QString() : Copy(extenso.front(), 6, extenso.front().size()));
    linha += 2;
    p->Imprime(linha, 1, false, PadR(extenso.size() > 1 ? extenso[1] : QString(), 78, u'*'));
    linha += 2;
    p->Imprime(linha, 1, false, c.FieldByName(u"Favorecido")->AsString());
    linha += 2;
    p->Imprime(linha, 1, false,
               PadL(c.FieldByName(u"Localidade")->AsString() + u", "_s +
                        DataPorExtenso(c.FieldByName(u"DataEmissao")->AsDateTime()),
                    78));
    linha += 2;
    p->Imprime(linha, 1, false, QString());
    LinhaNumeroCheque(linha);
    // From here on the lines are up to about 130 columns wide, against 78 above, and need
    // condensed print.
    p->LigaCompactado();

    const QString observacao = c.FieldByName(u"Observacao")->AsString();
    if (!Vazio(observacao)) {
        linha += 2;
        p->Imprime(linha, 1, false, u"Descricao do Pagamento"_s);
        ++linha;
        p->Imprime(linha, 1, false, Replicate(u"-", 130));
        TArrayString linhas;
        JustificaTexto(observacao, 130, linhas);
        for (const QString& l : linhas)
            p->Imprime(++linha, 1, false, l);
    }

    const int baixa = Chave(cheques_, u"FK_BaixaPagarReceber");
    bool cabecalho = false;
    if (pagamentos_ && baixa != 0) {
        for (pagamentos_->First(); !pagamentos_->Eof(); pagamentos_->Next()) {
            if (Chave(pagamentos_, u"FK_BaixaPagarReceber") != baixa) {
                // As in TextoVerso, the rows of one settlement must be adjacent, because the
                // search ends at the first different key.
                if (cabecalho) break;
                continue;
            }
            // The headings wait for the first matching payment, so a cheque without payments shows
            // no empty table.
            if (!cabecalho) {
                CabecalhoTitulosCopia(linha);
                cabecalho = true;
            }
            if (linha == 60) {
                linha += 2;
                p->Imprime(linha, 1, false, u"Continua na próxima página ...."_s);
                p->SaltaPagina();
                CabecalhoCopia(linha);
                LinhaNumeroCheque(linha);
                CabecalhoTitulosCopia(linha);
            }
            const TClientDataSet& t = *pagamentos_;
            ++linha;
            p->Imprime(linha, 1, false, PadR(t.FieldByName(u"DocumentoParcela")->AsString(), 20));
            p->Imprime(linha, 22, false, ToQDate(t.FieldByName(u"DataVencimento")->AsDateTime()).toString(u"dd/MM/yy"_s));
            p->Imprime(linha, 31, false, PadR(t.FieldByName(u"NomeFornecedor")->AsString(), 30));
            TArrayString historico;
            JustificaTexto(t.FieldByName(u"DescricaoHistorico")->AsString(), 59, historico);
            // An empty history still needs one piece, so that the loop below runs once and fills
            // the column.
            if (historico.isEmpty()) historico.append(QString());
            for (qsizetype i = 0; i < historico.size(); ++i) {
                if (i > 0) ++linha;
                p->Imprime(linha, 62, false, PadR(historico[i], 59));
            }
            // The loop has advanced linha for each wrapped piece, so the amount stands beside the
            // last line of the history: for three pieces, two lines below the document number.
            p->Imprime(linha, 122, false, StrNumero(t.FieldByName(u"ValorBaixa")->AsCurrency().ToLongDouble(), 10, 2, true));
        }
    }

    linha += 4;
    p->Imprime(linha, 1, false, Replicate(u"-", 56));
    p->Imprime(linha, 73, false, Replicate(u"-", 56));
    ++linha;
    p->Imprime(linha, 23, false, u"Assinatura 1"_s);
    p->Imprime(linha, 97, false, u"Assinatura 2"_s);
    // Normal width has to return before the next copy, whose top part is laid out for 78 columns;
    // the page break gives each cheque its own sheet.
    p->DesligaCompactado();
    p->SaltaPagina();
}
