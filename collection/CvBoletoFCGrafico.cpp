/*
 * Turns the titles of a boleto container into page models and sends them to a PDF, HTML or JPEG
 * file, a preview or a printer. A form object is built from the component, takes over its text
 * overrides, and then draws one page per title. For each title the texts and the bar code are
 * first gathered and checked in one structure, and the drawing steps then place them from top to
 * bottom with a shared vertical position in millimetres. PDF export receives pages one at a time,
 * while the other outputs collect the whole document first.
 */
#include "collection/CvBoletoFCGrafico.h"

#include "collection/CvBoleto.h"
#include "collection/CodigoBarrasBoleto.h"
#include "platform/core/Exceptions.h"
#include "reports/CLibRelatorio.h"
#include "reports/CodigoBarras.h"
#include "reports/DestinosPagina.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr double LarguraBarras = 103; // mm, the printed-slip standard
constexpr double AlturaBarras = 13;
constexpr double Linha = 7.5;  // height of a row of boxes
constexpr double Fina = 0.15;  // box frames
constexpr double Grossa = 0.5; // the bars under the bank's header

// A zero date means "not set" and prints as an empty box instead of the calendar's day zero.
QString Data(TDateTime d) {
    return d == 0 ? QString() : ToQDate(d).toString(u"dd/MM/yyyy"_s);
}

// Zero amounts also print as an empty box.
QString Valor(Currency v) {
    return v.IsZero() ? QString() : FormataValorBoleto(v);
}

// The document label by kind: 0 CPF, 1 CNPJ, any other a document.
QString RotuloDocumento(int tipo) {
    return tipo == 0 ? u"CPF: "_s : tipo == 1 ? u"CNPJ: "_s : u"DOC.: "_s;
}

// Designed captions of the labels the overrides reach.
const QHash<QString, QString>& LegendasProjetadas() {
    // The keys are item names with a band digit at the end, so the drawing code can build a key
    // from a prefix and its band suffix. The form's constructor takes this table as its starting
    // captions, and AplicarTextosBoleto then replaces single entries in the form, not here.
    static const QHash<QString, QString> l = {
        {u"lblEspecie1"_s, u"Especie"_s},
        {u"lblEspecie2"_s, u"Espécie Moeda"_s},
        {u"lblEspecie3"_s, u"Espécie"_s},
        {u"lblEspecie4"_s, u"Espécie"_s},
        {u"lblQuantidade1"_s, u"Quantidade"_s},
        {u"lblQuantidade2"_s, u"Quantidade"_s},
        {u"lblQuantidade3"_s, u"Quantidade"_s},
        {u"lblQuantidade4"_s, u"Quantidade"_s},
        {u"lblInstrucoes1"_s, u"Instruções (Texto de responsabilidade do beneficiário.)"_s},
        {u"lblInstrucoes2"_s, u"Instruções (Texto de responsabilidade do beneficiário.)"_s},
        {u"lblInstrucoes3"_s, u"Instruções (Texto de responsabilidade do beneficiário.)"_s},
        {u"lblDesconto1"_s, u"( - ) Desconto / Abatimento"_s},
        {u"lblDesconto2"_s, u"( - ) Desconto / Abatimento"_s},
        {u"lblDesconto3"_s, u"( - ) Desconto"_s},
        {u"lblDesconto4"_s, u"( - ) Desconto"_s},
        {u"lblOutrasDeducoes1"_s, u"( - ) Outras Deducoes / Abatimento"_s},
        {u"lblOutrasDeducoes2"_s, u"( - ) Outras Deducoes / Abatimento"_s},
        {u"lblAutenticacao1"_s, u"Autenticação Mecânica"_s},
        {u"lblAutenticacao2"_s, u"Autenticação Mecânica - Ficha de Compensação"_s},
    };
    return l;
}

// Places the items of one page.
class TDesenho {
public:
    explicit TDesenho(TPaginaModelo& p) : p_(p) {}

    // The other text helpers build on this one. The returned reference lets the caller change the
    // new item further. Use it before adding another item, because a growing list may move its
    // contents.
    TItemPagina& Texto(const QString& nome, double x, double y, double w, double h, const QString& texto,
                       double tamanho = 8, int estilo = 0, QChar alinhamento = u'E') {
        TItemPagina& i = p_.Itens.emplace_back();
        i.Tipo = TTipoItem::Texto;
        i.Nome = nome;
        i.Caixa = QRectF(x, y, w, h);
        i.Texto = texto;
        i.Fonte = u"Arial"_s;
        i.Tamanho = tamanho;
        i.Estilo = estilo;
        i.Alinhamento = alinhamento;
        return i;
    }
    // A memo is a text item at 7 points with its type changed. The type matters in Html, where a
    // memo keeps its line breaks and wraps, while plain text stays on one line.
    void Memo(const QString& nome, double x, double y, double w, double h, const QString& texto) {
        TItemPagina& i = Texto(nome, x, y, w, h, texto, 7);
        i.Tipo = TTipoItem::Memo;
    }
    void Caixa(double x, double y, double w, double h) {
        TItemPagina& i = p_.Itens.emplace_back();
        i.Tipo = TTipoItem::Retangulo;
        i.Caixa = QRectF(x, y, w, h);
        i.Espessura = Fina;
    }
    // The box has no height; the stroke is carried by Espessura alone, so an output must not take
    // the box's height as the thickness of the line.
    void LinhaH(double x, double y, double w, double espessura) {
        TItemPagina& i = p_.Itens.emplace_back();
        i.Tipo = TTipoItem::Linha;
        i.Caixa = QRectF(x, y, w, 0);
        i.Espessura = espessura;
    }
    void LinhaV(double x, double y, double h, double espessura) {
        TItemPagina& i = p_.Itens.emplace_back();
        i.Tipo = TTipoItem::Linha;
        i.Caixa = QRectF(x, y, 0, h);
        i.Espessura = espessura;
    }
    // A framed box with its caption on top and its value below.
    void Campo(const QString& nome, const QString& legenda, const QString& valor, double x, double y, double w,
               double h = Linha, QChar alinhamento = u'E', int estilo = 0) {
        Caixa(x, y, w, h);
        Texto(u"lbl"_s + nome, x + 0.8, y + 0.5, w - 1.6, 2.5, legenda, 5.5);
        Texto(u"txt"_s + nome, x + 0.8, y + 3.3, w - 1.6, 3.5, valor, 8, estilo, alinhamento);
    }
    void Imagem(const QString& nome, double x, double y, double w, double h, const QImage& img) {
        // A bank without a logo simply gets no item. The return also keeps the scale below from
        // dividing by a zero width or height.
        if (img.isNull()) return;
        // the picture keeps its proportions inside the box
        const double escala = qMin(w / img.width(), h / img.height());
        // A 780 x 80 pixel picture in a 39 x 8 box has the scales 0.05 and 0.1. The smaller one
        // wins and the picture becomes 39 x 4 mm, set against the top left corner of the box.
        TItemPagina& i = p_.Itens.emplace_back();
        i.Tipo = TTipoItem::Imagem;
        i.Nome = nome;
        i.Caixa = QRectF(x, y, img.width() * escala, img.height() * escala);
        i.Imagem = img;
    }
    // The bars are relative to the top left corner of the item's box, so whoever paints them adds
    // the box's position, as Html does.
    void Barras(const QString& nome, double x, double y, const QVector<QRectF>& barras) {
        TItemPagina& i = p_.Itens.emplace_back();
        i.Tipo = TTipoItem::CodigoBarras;
        i.Nome = nome;
        i.Caixa = QRectF(x, y, LarguraBarras, AlturaBarras);
        i.Barras = barras;
    }

private:
    TPaginaModelo& p_;
};

// Everything a band prints of one title, computed once per title.
struct TDadosTitulo {
    QString numeroBanco, localPagamento, vencimento, beneficiario, enderecoBeneficiario, agenciaCodigo,
        dataDocumento, numeroDocumento, especieDoc, aceite, dataProcessamento, nossoNumero, usoBanco, carteira,
        especieMod, valorDocumento, cip, instrucoes, nomePagador, enderecoPagador, documentoPagador, avalista,
        enderecoAvalista, codigoBarras, linhaDigitavel;
    QStringList orientacoes;
};

QString Endereco(const QString& logradouro, const QString& numero, const QString& complemento,
                 const QString& bairro, const QString& cidade, const QString& uf, const QString& cep) {
    return logradouro + u' ' + numero + u' ' + complemento + u" - "_s + bairro + u", "_s + cidade + u" / "_s + uf +
           u" - "_s + cep;
}

// Collects every text before anything is drawn. It throws when the bar code is not valid, which is
// why ConfereTituloBoleto can use it as a check and why DesenhaTitulo calls it before adding items
// to the page.
TDadosTitulo Dados(TCvTitulo& t) {
    TCvBoleto& b = t.CvBoleto();
    TCvBanco& banco = b.Banco();
    const TCvCedente& c = b.Cedente();
    TDadosTitulo d;
    d.numeroBanco = banco.BancoClass().NumeroDigitoImpresso();
    d.localPagamento = t.LocalPagamento;
    d.vencimento = Data(t.Vencimento());
    d.beneficiario = c.Nome + u" - "_s + RotuloDocumento(c.TipoInscricao) + c.CNPJCPF();
    d.enderecoBeneficiario = c.Logradouro + u',' + c.NumeroRes + u' ' +
                             (c.Complemento.isEmpty() ? QString() : c.Complemento + u' ') + c.Bairro + u", "_s +
                             c.Cidade + u'/' + c.UF + u' ' + c.CEP + u" Fone: "_s + c.Telefone;
    d.agenciaCodigo = banco.TextoAgenciaCodigo(t);
    d.dataDocumento = Data(t.DataDocumento);
    d.numeroDocumento = t.NumeroDocumento;
    d.especieDoc = t.EspecieDoc;
    d.aceite = banco.TextoAceite(t);
    // Unlike the other dates, a processing date of zero is not left blank but takes the value of
    // Date().
    d.dataProcessamento = Data(t.DataProcessamento == 0 ? Date() : t.DataProcessamento);
    d.nossoNumero = banco.TextoNossoNumero(t);
    d.usoBanco = t.UsoBanco;
    d.carteira = banco.TextoCarteira(t);
    d.especieMod = t.EspecieMod.isEmpty() ? u"R$"_s : t.EspecieMod;
    d.valorDocumento = Valor(t.ValorDocumento());
    d.cip = banco.CIP;
    // This is a copy, so adding the standard messages does not change the title's own lines, and
    // printing the same title twice does not repeat them.
    QStringList instrucoes = t.LinhasMensagem;
    if (b.ImprimirMensagemPadrao) instrucoes << b.MensagensPadrao(t);
    d.instrucoes = instrucoes.join(u'\n');
    const TCvSacado& s = t.Sacado;
    d.nomePagador = s.Nome;
    d.enderecoPagador = Endereco(s.Logradouro, s.Numero, s.Complemento, s.Bairro, s.Cidade, s.UF, s.CEP);
    d.documentoPagador = FormataCPFCNPJBoleto(s.Documento);
    const TCvSacadoAvalista& a = s.SacadoAvalista;
    // Without a guarantor name both fields stay empty. Otherwise the separators and the document
    // label would be printed with nothing around them.
    if (!a.Nome.trimmed().isEmpty()) {
        d.avalista = a.Nome + u" - "_s + RotuloDocumento(a.TipoPessoa) + u' ' + FormataCPFCNPJBoleto(a.Documento);
        d.enderecoAvalista = Endereco(a.Logradouro, a.Numero, a.Complemento, a.Bairro, a.Cidade, a.UF, a.CEP);
    }
    d.orientacoes = banco.OrientacoesBanco();
    d.codigoBarras = banco.ComporCodigoBarras(t);
    // The check stands before the typed line because that line is composed from this code; a wrong
    // code must stop here and not reach the second form of the same data.
    ValidaCodigoBarrasBoleto(d.codigoBarras);
    d.linhaDigitavel = banco.ComporLinhaDigitavel(d.codigoBarras, t);
    return d;
}

// Pages as HTML: every item placed absolutely in millimetres; pictures inline.
QByteArray Html(const TDocumentoModelo& doc, const QString& titulo) {
    // CSS needs a point as the decimal sign, and QString::number gives one whatever the user's
    // locale. A row height of 7.5 becomes "7.50mm".
    const auto mm = [](double v) { return QString::number(v, 'f', 2) + u"mm"_s; };
    QString h = u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"_s + titulo.toHtmlEscaped() +
                u"</title>\n<style>.p{position:relative;background:#fff;margin:0 auto 4mm auto;overflow:hidden}"
                ".p *{position:absolute;margin:0;padding:0;box-sizing:border-box}"
                ".t{font-family:Arial,'Liberation Sans',sans-serif;white-space:nowrap}"
                ".m{font-family:Arial,'Liberation Sans',sans-serif;white-space:pre-wrap}</style></head>\n<body>\n"_s;
    for (const TPaginaModelo& p : doc.Paginas) {
        h += u"<div class=\"p\" style=\"width:%1;height:%2\">\n"_s.arg(mm(p.Largura), mm(p.Altura));
        for (const TItemPagina& i : p.Itens) {
            const QRectF& r = i.Caixa;
            const QString pos = u"left:%1;top:%2;"_s.arg(mm(r.left()), mm(r.top()));
            switch (i.Tipo) {
            case TTipoItem::Texto:
            case TTipoItem::Memo: {
                if (i.Texto.isEmpty()) break;
                const QString alin = i.Alinhamento == u'D' ? u"right"_s : i.Alinhamento == u'C' ? u"center"_s : u"left"_s;
                // All seven values go into a single arg call, which replaces the markers in one
                // pass. A title text that itself holds "%1" is therefore printed as it is.
                // Splitting this into chained calls would break that. The text is escaped so that
                // "<" or "&" in a name cannot disturb the page.
                h += u"<div class=\"%1\" style=\"%2width:%3;font-size:%4pt;text-align:%5;%6\">%7</div>\n"_s.arg(
                    i.Tipo == TTipoItem::Memo ? u"m"_s : u"t"_s, pos, mm(r.width()), QString::number(i.Tamanho),
                    alin, (i.Estilo & fsNegrito) ? u"font-weight:bold;"_s : QString(), i.Texto.toHtmlEscaped());
                break;
            }
            case TTipoItem::Linha:
                // Lines have a box with one side of zero, so that side is raised to the thickness:
                // a 178 mm rule of 0.5 mm has a height of 0 and comes out as 178.00mm by 0.50mm.
                h += u"<div style=\"%1width:%2;height:%3;background:#000\"></div>\n"_s.arg(
                    pos, mm(qMax(r.width(), i.Espessura)), mm(qMax(r.height(), i.Espessura)));
                break;
            case TTipoItem::Retangulo:
                // The border is at least 0.1 mm wide, so a frame with no thickness still shows.
                h += u"<div style=\"%1width:%2;height:%3;border:%4 solid #000\"></div>\n"_s.arg(
                    pos, mm(r.width()), mm(r.height()), mm(qMax(i.Espessura, 0.1)));
                break;
            case TTipoItem::Imagem: {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                i.Imagem.save(&buf, "PNG");
                // The picture is embedded as base64 PNG data, which keeps the HTML a single file
                // that needs no image files beside it.
                h += u"<img style=\"%1width:%2;height:%3\" src=\"data:image/png;base64,%4\">\n"_s.arg(
                    pos, mm(r.width()), mm(r.height()), QString::fromLatin1(png.toBase64()));
                break;
            }
            case TTipoItem::CodigoBarras:
                for (const TBarra& b : i.Barras)
                    h += u"<div style=\"left:%1;top:%2;width:%3;height:%4;background:#000\"></div>\n"_s.arg(
                        mm(r.left() + b.left()), mm(r.top() + b.top()), mm(b.width()), mm(b.height()));
                break;
            case TTipoItem::Elipse: break;
            }
        }
        h += u"</div>\n"_s;
    }
    h += u"</body></html>\n"_s;
    return h.toUtf8();
}

// QSaveFile writes to a temporary file and puts it in place only on commit. A failed or short
// write therefore throws and leaves a file that already had this name as it was.
void GravaArquivo(const QString& arquivo, const QByteArray& dados) {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw Exception(u"Não foi possível gravar o arquivo "_s + arquivo + u'.');
}

} // namespace

// Runs the same gathering step as printing and drops the result, so a title that cannot be printed
// throws here, before any output is started.
void ConfereTituloBoleto(TCvTitulo& Titulo) {
    (void)Dados(Titulo);
}

// ------------------------------------------------------------------------------------ bar code

void ValidaCodigoBarrasBoleto(const QString& Codigo) {
    // The code must have exactly 44 characters, all of them ASCII digits. The limit of 128 is
    // needed because isDigit also accepts the digits of other scripts.
    bool digitos = Codigo.size() == 44;
    for (QChar ch : Codigo)
        digitos = digitos && ch.isDigit() && ch.unicode() < 128;
    // The fifth digit is the check digit of the other 43: left(4) and mid(5) give 4 + 39 digits
    // without it. The length test comes first in the condition, so Codigo[4] is not read from a
    // string that is too short.
    if (!digitos || DigitoGeralCodigoBarras(QString(Codigo.left(4) + Codigo.mid(5))) != Codigo[4].digitValue())
        throw Exception(u"Código de barras inválido: \"%1\"."_s.arg(Codigo));
}

QVector<QRectF> BarrasCodigoBoleto(const QString& Codigo) {
    ValidaCodigoBarrasBoleto(Codigo);
    const TSimboloBarras s = CodificaBarras(TSimbologia::I2of5, Codigo);
    // Modulos is the divisor of the next line, so a symbol without modules is refused here.
    if (!s.Valido || s.Modulos <= 0) throw Exception(u"Código de barras inválido: \"%1\"."_s.arg(Codigo));
    // The module width is chosen so that the whole symbol fills 103 mm: with 412 modules each
    // would be 0.25 mm wide.
    return BarrasEmMm(s, LarguraBarras / s.Modulos, AlturaBarras);
}

// The trimmed length picks the mask: 11 characters as in 12345678901 give 123.456.789-01, and 14
// as in 12345678000199 give 12.345.678/0001-99. Any other length comes back trimmed but without a
// mask.
QString FormataCPFCNPJBoleto(const QString& Documento) {
    const QString d = Documento.trimmed();
    if (d.size() == 11)
        return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    if (d.size() == 14)
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    return d;
}

// ---------------------------------------------------------------------------------- component

std::function<void(const TDocumentoModelo&, const QString&, int, const QString&)>
    TCvBoletoFCGrafico::ImprimeDocumentoBoleto =
        [](const TDocumentoModelo& d, const QString& impressora, int copias, const QString&) {
            // SetNumCopias stores negative counts as 0, and this raises that 0 to one copy.
            ImprimeDocumento(d, impressora, copias < 1 ? 1 : copias);
        };
// The default preview writes a PDF to the temporary folder and hands it to the report viewer hook
// when one is set. The member can be assigned, so a program may put its own viewer here; the file
// name is the same for each preview.
std::function<void(const TDocumentoModelo&, const QString&)> TCvBoletoFCGrafico::VisualizaBoletos =
    [](const TDocumentoModelo& d, const QString&) {
        const QString arquivo = TCvRelatorio::PastaTemporaria() + u"/boletos.pdf"_s;
        GravaPdf(d, arquivo);
        if (TCvRelatorio::MostraArquivo) TCvRelatorio::MostraArquivo(arquivo);
    };

void TCvBoletoFCGrafico::DefinirSaida(const QString& NomeImpressora, const QString& NomeArquivo, int Copias) {
    DefinirSaidaBoleto(*this, NomeImpressora, NomeArquivo, Copias);
}

void TCvBoletoFCGrafico::ImprimirPersonalizado() {
    ImprimirBoletoPersonalizado(*this);
}

// The file name is stored twice for two uses. ArquivoSaidaBoleto keeps it as given and later
// decides by its ending whether to export, while SetNomeArquivo trims it and NomeArquivo() makes
// the full path to write from it.
void DefinirSaidaBoleto(TCvBoletoFCGrafico& Componente, const QString& Impressora, const QString& Arquivo,
                        int Copias) {
    Componente.ArquivoSaidaBoleto = Arquivo;
    Componente.ImpressoraSaida = Impressora;
    Componente.SetNumCopias(Copias);
    Componente.PrinterName = Componente.ImpressoraSaida;
    Componente.SetNomeArquivo(Arquivo);
}

// Call this after the form is built and before it draws, since drawing reads the captions and the
// font from the form. An empty text or a font size of 0 keeps the form's own value; the bold flag
// has no such "unset" value and is copied each time.
void AplicarTextosBoleto(TCvBoletoFCGrafico& c, TCvBoletoFCGraficoFr& f) {
    const auto aplica = [&f](const QString& texto, const QString& prefixo, int quantos) {
        if (texto.isEmpty()) return;
        // The prefix "lblEspecie" with a count of 4 sets lblEspecie1 to lblEspecie4, so one
        // override reaches the label in each band.
        for (int n = 1; n <= quantos; ++n)
            f.Legendas[prefixo + QString::number(n)] = texto;
    };
    aplica(c.TextoEspecie, u"lblEspecie"_s, 4);
    aplica(c.TextoQuantidade, u"lblQuantidade"_s, 4);
    aplica(c.TextoInstrucoes, u"lblInstrucoes"_s, 3);
    aplica(c.TextoDesconto, u"lblDesconto"_s, 4);
    aplica(c.TextoOutrasDeducoes, u"lblOutrasDeducoes"_s, 2);
    aplica(c.TextoAutenticacao, u"lblAutenticacao"_s, 2);
    if (!c.FonteLinhaDigitavel.isEmpty()) f.FonteLinhaDigitavel = c.FonteLinhaDigitavel;
    if (c.TamanhoFonteLinhaDigitavel != 0) f.TamanhoLinhaDigitavel = c.TamanhoFonteLinhaDigitavel;
    f.LinhaDigitavelNegrito = c.LinhaDigitavelNegrito;
}

// Serves the page by page PDF export. The result is false as soon as the receiver refuses a page,
// and true when there is no title to draw.
bool EntregaPaginasBoleto(TCvBoletoFCGrafico& c, const std::function<bool(const TPaginaModelo&)>& Recebe) {
    TCvBoletoFCGraficoFr form(c);
    AplicarTextosBoleto(c, form);
    bool entregue = true;
    // Once a page is refused, the short circuit keeps later ones from being delivered, though the
    // loop in PreparaPaginas still runs to its end.
    form.PreparaPaginas([&](const TPaginaModelo& p) { entregue = entregue && Recebe(p); });
    return entregue;
}

// Chooses one output and stops there: a file when the output name ends in ".pdf", else the preview
// when MostrarPreview is set, else the printer. It throws without a container, because the report
// titles are read from it.
void ImprimirBoletoPersonalizado(TCvBoletoFCGrafico& c) {
    TCvBoleto* boleto = c.CvBoleto();
    if (!boleto) throw Exception(u"Componente não está associado a CvBoleto"_s);
    const QString relatorio = TCvBoletoFCGraficoFr::RelatorioDoLayout(c.LayOut);
    Q_UNUSED(relatorio) // every layout of this system draws with the standard report
    const TCvCedente& ced = boleto->Cedente();
    c.TituloRelatorio = u"Boleto - "_s + boleto->Banco().Nome() + u" Ag:"_s + ced.Agencia() + u'-' +
                        ced.AgenciaDigito + u" Conta:"_s + ced.Conta() + u'-' + ced.ContaDigito;
    c.TituloTrabalho = u"boleto "_s + boleto->Banco().Nome();
    // The ending is compared in lower case, so "A.PDF" also exports. It only switches file output
    // on; Filtro then picks the format, and both fiNenhum and fiPDF write a PDF.
    const bool exporta = c.ArquivoSaidaBoleto.toLower().endsWith(u".pdf"_s);
    if (exporta && c.Filtro != fiHTML && c.Filtro != fiJPG) {
        // page by page: a run of thousands of boletos never holds all its pages
        GravaPdfPorPaginas(c.NomeArquivo(), [&c](const TEntregaPagina& entrega) { return EntregaPaginasBoleto(c, entrega); });
        return;
    }
    TCvBoletoFCGraficoFr form(c);
    AplicarTextosBoleto(c, form);
    const TDocumentoModelo doc = form.Prepara();
    if (exporta) {
        const QString arquivo = c.NomeArquivo();
        if (c.Filtro == fiHTML) {
            GravaArquivo(arquivo, Html(doc, c.TituloRelatorio));
            return;
        }
        // Each page becomes its own JPEG, numbered from 0 after the name without its last
        // extension: "/tmp/lote.pdf" gives "/tmp/lote000.jpeg", then "/tmp/lote001.jpeg".
        const QString base = QFileInfo(arquivo).path() + u'/' + QFileInfo(arquivo).completeBaseName();
        for (size_t n = 0; n < doc.Paginas.size(); ++n) {
            const QString nome = base + QString::number(n).rightJustified(3, u'0') + u".jpeg"_s;
            if (!ImagemPagina(doc.Paginas[n], DpiJpeg).save(nome, "JPEG", 100))
                throw Exception(u"Não foi possível gravar o arquivo "_s + nome + u'.');
        }
        return;
    }
    // A preview ends the call, so nothing goes to the printer from here afterwards.
    if (c.MostrarPreview) {
        if (TCvBoletoFCGrafico::VisualizaBoletos) TCvBoletoFCGrafico::VisualizaBoletos(doc, c.TituloPreview);
        return;
    }
    if (TCvBoletoFCGrafico::ImprimeDocumentoBoleto)
        TCvBoletoFCGrafico::ImprimeDocumentoBoleto(doc, c.PrinterName, c.NumCopias(), c.TituloTrabalho);
}

// --------------------------------------------------------------------------------------- form

TCvBoletoFCGraficoFr::TCvBoletoFCGraficoFr(TCvBoletoFCGrafico& Componente)
    : Legendas(LegendasProjetadas()), FonteLinhaDigitavel(u"Arial"_s), c_(Componente) {
    // The layout is read once, when the form is built; a later change of LayOut on the component
    // does not reach this form.
    ComprovanteEntrega = c_.LayOut == lPadraoEntrega;
    const TCvBoleto* b = c_.CvBoleto();
    // the CIP boxes are Bradesco's only (also through a SICOOB cooperative)
    ExibeCIP = b && (b->Banco().TipoCobranca() == cobBradesco || b->Banco().TipoCobranca() == cobBradescoSICOOB);
}

QString TCvBoletoFCGraficoFr::RelatorioDoLayout(TCvBolLayOut LayOut) {
    switch (LayOut) {
    case lCarne: return u"BoletoCarne"_s;
    case lReciboTopo: return u"BoletoReciboTopo"_s;
    case lFaturaDetal: return u"LayoutFaturaDetal"_s;
    case lTermica80mm: return u"LayoutTermica"_s;
    case lPrestaServicos: return u"LayoutServicos"_s;
    default: return u"LayoutBoleto"_s;
    }
}

// Keeps a copy of each page, so memory grows with the number of titles. PreparaPaginas is the way
// to handle pages one at a time.
TDocumentoModelo TCvBoletoFCGraficoFr::Prepara() {
    TDocumentoModelo doc;
    PreparaPaginas([&doc](const TPaginaModelo& p) { doc.Paginas.push_back(p); });
    return doc;
}

void TCvBoletoFCGraficoFr::PreparaPaginas(const std::function<void(const TPaginaModelo&)>& Recebe) {
    TCvBoleto* b = c_.CvBoleto();
    if (!b) return;
    const int n = b->ListadeBoletosCount();
    // With 5 titles, index -1 gives the range 0 to 4 and index 2 gives just 2. Index 9 gives 9 to
    // 4, an empty range, so an index past the end prints nothing instead of reading outside the
    // list. An empty list gives 0 to -1 and also no page.
    const int primeiro = c_.IndiceImprimirIndividual >= 0 ? c_.IndiceImprimirIndividual : 0;
    const int ultimo = c_.IndiceImprimirIndividual >= 0 ? qMin(c_.IndiceImprimirIndividual, n - 1) : n - 1;
    for (int i = primeiro; i <= ultimo; ++i) {
        // The page lives for one turn of the loop. A receiver that needs it longer must copy it,
        // as Prepara does.
        TPaginaModelo p;
        DesenhaTitulo(p, b->ListadeBoletos(i));
        Recebe(p);
    }
}

// Draws from top to bottom: the optional delivery receipt, the payer's receipt, the bank's
// guidance lines, then the compensation stub with its bar code. Each part starts at the y where
// the one before stopped, so changing a height moves everything below it.
void TCvBoletoFCGraficoFr::DesenhaTitulo(TPaginaModelo& Pagina, TCvTitulo& Titulo) {
    const TDadosTitulo d = Dados(Titulo);
    // one picture per bank for the whole run: every page refers to the same image
    const int numero = Titulo.CvBoleto().Banco().Numero();
    // The number is stored even when the logo comes back null, so a bank without a picture is not
    // looked up again for each title. The store belongs to the form, and a new form asks again.
    if (numero != numeroLogo_) {
        logo_ = c_.ObtemLogo(numero);
        numeroLogo_ = numero;
    }
    TDesenho g(Pagina);
    // Negative margins count as 0. On a 210 mm wide page with margins of 10, x0 is 16, w is 210 -
    // 16 - 10 - 6 = 178 and the left column gets 178 - 50 = 128.
    const double x0 = qMax(0.0, c_.MargemEsquerda) + 6;
    const double w = Pagina.Largura - x0 - qMax(0.0, c_.MargemDireita) - 6;
    const double direita = 50; // the right column of due date, codes and values
    const double esquerda = w - direita;
    double y = qMax(0.0, c_.MargemSuperior) + 4;
    const auto legenda = [this](const QString& nome) { return Legendas.value(nome); };

    // Draws the bank's header at the current y and moves y down by 9 mm, to the heavy rule on
    // which the first row of boxes sits. With linha set, the right side shows the typed line in
    // its configurable font; otherwise it shows a band title.
    const auto cabecalho = [&](const QString& sufixo, const QString& textoDireita, bool linha) {
        g.Imagem(u"imgBanco"_s + sufixo, x0, y + 0.5, 39, 8, logo_);
        g.LinhaV(x0 + 40, y + 2, 7, Grossa);
        g.Texto(u"txtNumeroBanco"_s + sufixo, x0 + 40, y + 3, 22, 6, d.numeroBanco, 14, fsNegrito, u'C');
        g.LinhaV(x0 + 62, y + 2, 7, Grossa);
        if (linha) {
            TItemPagina& i = g.Texto(u"txtLinhaDigitavel"_s, x0 + 63, y + 3.5, w - 63, 5, textoDireita,
                                     TamanhoLinhaDigitavel, LinhaDigitavelNegrito ? fsNegrito : 0, u'D');
            i.Fonte = FonteLinhaDigitavel;
            // the condensed printer font: a monospace drawn narrower
            if (FonteLinhaDigitavel.contains(u"Compactada"_s, Qt::CaseInsensitive)) {
                i.Fonte = u"Courier New"_s;
                i.EscalaHorizontal = 0.6;
            }
        } else {
            g.Texto(u"lblTituloBanda"_s + sufixo, x0 + 63, y + 4, w - 63, 5, textoDireita, 9, fsNegrito, u'D');
        }
        g.LinhaH(x0, y + 9, w, Grossa);
        y += 9;
    };

    // -- delivery receipt
    if (ComprovanteEntrega) {
        // The receipt takes 9 mm of header, four rows of 7.5 and a gap of 6, which is 45 mm in
        // all.
        cabecalho(u"4"_s, u"Comprovante de Entrega"_s, false);
        g.Campo(u"LocalPagamento4"_s, u"Local de Pagamento"_s, d.localPagamento, x0, y, esquerda);
        g.Campo(u"Vencimento4"_s, u"Vencimento"_s, d.vencimento, x0 + esquerda, y, direita, Linha, u'D', fsNegrito);
        y += Linha;
        g.Campo(u"Beneficiario4"_s, u"Beneficiário"_s, d.beneficiario, x0, y, esquerda);
        g.Campo(u"AgenciaCodigo4"_s, u"Agência/Código Beneficiário"_s, d.agenciaCodigo, x0 + esquerda, y, direita,
                Linha, u'D');
        y += Linha;
        g.Campo(u"NumeroDocumento4"_s, u"Nº do Documento"_s, d.numeroDocumento, x0, y, 40);
        g.Campo(u"DataProcessamento4"_s, u"Data Processamento"_s, d.dataProcessamento, x0 + 40, y, 36);
        // This box carries the suffix 3 among neighbours with 4, so its caption follows
        // lblEspecie3.
        g.Campo(u"Especie3"_s, legenda(u"lblEspecie3"_s), u"R$"_s, x0 + 76, y, 20);
        // The three boxes before it take 40 + 36 + 20 = 96 mm, and this one fills the rest up to
        // the right column.
        g.Campo(u"ValorDocumento4"_s, u"(=) Valor do Documento"_s, d.valorDocumento, x0 + 96, y, esquerda - 96,
                Linha, u'D');
        g.Campo(u"NossoNumero4"_s, u"Nosso Número"_s, d.nossoNumero, x0 + esquerda, y, direita, Linha, u'D');
        y += Linha;
        g.Campo(u"NomePagador4"_s, u"Pagador"_s, d.nomePagador, x0, y, esquerda);
        g.Campo(u"DataRecebimento4"_s, u"Data / Assinatura do Recebedor"_s, QString(), x0 + esquerda, y, direita);
        y += Linha + 6;
        g.LinhaH(x0, y - 3, w, Fina);
    }

    // -- payer's receipt and compensation stub: the same boxes
    const auto banda = [&](const QString& n, bool ficha) {
        cabecalho(n, ficha ? d.linhaDigitavel : u"Recibo do Pagador"_s, ficha);
        g.Campo(u"LocalPagamento"_s + n, u"Local de Pagamento"_s, d.localPagamento, x0, y, esquerda);
        g.Campo(u"Vencimento"_s + n, u"Vencimento"_s, d.vencimento, x0 + esquerda, y, direita, Linha, u'D',
                fsNegrito);
        y += Linha;
        // This row is 2.5 mm taller to hold the address under the name: the address starts at 6.8
        // and ends at 9.8, inside the 10 mm box. The box beside it has the same height so that the
        // row closes evenly.
        g.Campo(u"Beneficiario"_s + n, u"Beneficiário"_s, d.beneficiario, x0, y, esquerda, Linha + 2.5);
        g.Texto(u"txtEnderecoBeneficiario"_s + n, x0 + 0.8, y + 6.8, esquerda - 1.6, 3, d.enderecoBeneficiario, 6.5);
        g.Campo(u"AgenciaCodigo"_s + n, u"Agência/Código Beneficiário"_s, d.agenciaCodigo, x0 + esquerda, y, direita,
                Linha + 2.5, u'D');
        y += Linha + 2.5;
        g.Campo(u"DataDocumento"_s + n, u"Data do Documento"_s, d.dataDocumento, x0, y, 30);
        g.Campo(u"NumeroDocumento"_s + n, u"Nº do Documento"_s, d.numeroDocumento, x0 + 30, y, 40);
        g.Campo(u"EspecieDoc"_s + n, u"Espécie Doc."_s, d.especieDoc, x0 + 70, y, 20);
        g.Campo(u"Aceite"_s + n, u"Aceite"_s, d.aceite, x0 + 90, y, 14);
        // The boxes to the left add up to 30 + 40 + 20 + 14 = 104 mm, which gives this one the
        // remainder of the left column.
        g.Campo(u"DataProcessamento"_s + n, u"Data Processamento"_s, d.dataProcessamento, x0 + 104, y, esquerda - 104);
        g.Campo(u"NossoNumero"_s + n, u"Nosso Número"_s, d.nossoNumero, x0 + esquerda, y, direita, Linha, u'D');
        y += Linha;
        double x = x0;
        // Both branches fill the same 30 mm, 18 + 12 or one box of 30, so the boxes after them
        // stay in place with or without the CIP.
        if (ExibeCIP) {
            g.Campo(u"UsoBanco"_s + n, u"Uso do Banco"_s, d.usoBanco, x, y, 18);
            g.Campo(u"CIP"_s + n, u"CIP"_s, d.cip, x + 18, y, 12);
        } else {
            g.Campo(u"UsoBanco"_s + n, u"Uso do Banco"_s, d.usoBanco, x, y, 30);
        }
        x += 30;
        g.Campo(u"Carteira"_s + n, u"Carteira"_s, d.carteira, x, y, 20);
        g.Campo(u"Especie"_s + n, legenda(u"lblEspecie"_s + n), d.especieMod, x + 20, y, 20);
        g.Campo(u"Quantidade"_s + n, legenda(u"lblQuantidade"_s + n), QString(), x + 40, y, 24);
        // x is already 30 mm past x0, so this box begins at 94 and esquerda - 94 brings it exactly
        // to the right column.
        g.Campo(u"ValorMoeda"_s + n, u"Valor"_s, QString(), x + 64, y, esquerda - 94);
        g.Campo(u"ValorDocumento"_s + n, u"(=) Valor do Documento"_s, d.valorDocumento, x0 + esquerda, y, direita,
                Linha, u'D', fsNegrito);
        y += Linha;
        // Five rows high, 37.5 mm, to end level with the five value boxes drawn at its right.
        g.Caixa(x0, y, esquerda, Linha * 5);
        g.Texto(u"lblInstrucoes"_s + n, x0 + 0.8, y + 0.5, esquerda - 1.6, 2.5, legenda(u"lblInstrucoes"_s + n), 5.5);
        g.Memo(u"txtInstrucoes"_s + n, x0 + 0.8, y + 3.5, esquerda - 1.6, Linha * 5 - 4, d.instrucoes);
        // Only the first two captions can be overridden. The values of all five are left empty on
        // the slip.
        const QString valores[5][2] = {{u"Desconto"_s + n, legenda(u"lblDesconto"_s + n)},
                                       {u"OutrasDeducoes"_s + n, legenda(u"lblOutrasDeducoes"_s + n)},
                                       {u"MoraMulta"_s + n, u"( + ) Mora / Multa"_s},
                                       {u"OutrosAcrescimos"_s + n, u"( + ) Outros Acréscimos"_s},
                                       {u"ValorCobrado"_s + n, u"( = ) Valor Cobrado"_s}};
        for (int k = 0; k < 5; ++k)
            g.Campo(valores[k][0], valores[k][1], QString(), x0 + esquerda, y + k * Linha, direita);
        y += Linha * 5;
        g.Caixa(x0, y, w, 14);
        g.Texto(u"lblPagador"_s + n, x0 + 0.8, y + 0.5, 20, 2.5, u"Pagador"_s, 5.5);
        g.Texto(u"txtNomePagador"_s + n, x0 + 12, y + 0.6, 120, 3.5, d.nomePagador, 8, fsNegrito);
        g.Texto(u"txtCPFCNPJPagador"_s + n, x0 + 133, y + 0.6, w - 134, 3.5, d.documentoPagador, 8);
        g.Texto(u"txtEnderecoPagador"_s + n, x0 + 12, y + 4, w - 13, 3, d.enderecoPagador, 7);
        g.Texto(u"lblSacadorAvalista"_s + n, x0 + 0.8, y + 7.6, 22, 2.5, u"Sacador/Avalista"_s, 5.5);
        g.Texto(u"txtSacadorAvalista"_s + n, x0 + 22, y + 7.3, w - 23, 3, d.avalista, 7);
        g.Texto(u"txtEnderecoSacadorAvalista"_s + n, x0 + 22, y + 10.5, w - 23, 3, d.enderecoAvalista, 7);
        y += 14;
    };

    banda(u"1"_s, false);
    g.Texto(u"lblAutenticacao1"_s, x0 + esquerda - 30, y + 0.5, direita + 30, 3, legenda(u"lblAutenticacao1"_s), 6,
            0, u'D');
    y += 4;
    // The guidance lines push the stub down: three of them take 0.8 + 3 x 3.2 = 10.4 mm. Without
    // any, the rule above them is left out too.
    if (!d.orientacoes.isEmpty()) {
        g.LinhaH(x0, y, w, Fina);
        y += 0.8;
        for (qsizetype k = 0; k < d.orientacoes.size(); ++k, y += 3.2)
            g.Texto(u"txtOrientacoesBanco"_s + QString::number(k + 1), x0, y, w, 3, d.orientacoes[k], 6.5);
    }
    y += 6;
    g.LinhaH(x0, y - 3, w, Fina); // where the stub is cut off

    banda(u"2"_s, true);
    g.Texto(u"lblAutenticacao2"_s, x0 + esquerda - 40, y + 0.5, direita + 40, 3, legenda(u"lblAutenticacao2"_s), 6, 0,
            u'D');
    // The offset keeps the quiet zone free to the left of the first bar, which a scanner needs to
    // find the start of the symbol.
    g.Barras(u"imgCodigoBarra"_s, x0 + ZonaSilenciosaBoleto, y + 4, BarrasCodigoBoleto(d.codigoBarras));
    y += 4 + AlturaBarras + 2;
    // With a top margin of 10 and no guidance lines, y is 229 here, or 274 with the delivery
    // receipt, and this text needs 3 mm more. Check these sums against the page height before
    // making a row taller.
    g.Texto(u"txtSwHousePadrao"_s, x0, y, w, 3, c_.SoftwareHouse, 5.5);
}
