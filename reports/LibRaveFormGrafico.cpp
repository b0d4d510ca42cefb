/*
 * Collects the pages of a printed form in memory and turns them into one output document. A job
 * opens with IniciaCvRaveForm, adds and positions pages, places items on them, calls Executa and
 * closes with FinalizaCvRaveForm, which hands out the JPEG list that Executa stored. Each placing
 * operation goes through Novo, which adds the band's corner to the given position, so items are
 * held in page coordinates. Pages form a chain through Proxima starting at page 1, and only pages
 * reached along it are printed.
 */
#include "reports/LibRaveFormGrafico.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "reports/DestinosPagina.h"

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Holds the one form of the running job; it is null before IniciaCvRaveForm and after
// FinalizaCvRaveForm.
std::unique_ptr<TCvRaveForm>& Instancia() {
    static std::unique_ptr<TCvRaveForm> r;
    return r;
}

constexpr int ClNone = 0x1FFFFFFF;

// Pads to at least three digits and never cuts: 7 gives "007", 1234 stays "1234".
QString Digitos3(int n) {
    return QString::number(n).rightJustified(3, u'0');
}

} // namespace

QRgb CorModelo(int Cor) {
    // Tested before the conversion, because this value marks the absence of a colour and must not
    // be converted as one.
    if (Cor == ClNone) return 0;
    return CorRgb(CorParaRGB(Cor));
}

// Angles are not normalised: -90 and 450 also become 0.
int RotacaoCodigoBarras(int Rotacao) {
    return Rotacao == 90 || Rotacao == 180 || Rotacao == 270 ? Rotacao : 0;
}

// Fills in the text settings only; the box, type and name must already be set by the caller.
void PreparaTexto(TItemPagina& i, int Rotacao, const QString& Texto, const QString& Fonte, int Cor, double Tamanho,
                  const QString& Alinhamento, int Estilo, bool Trunca) {
    i.Texto = Texto;
    i.Fonte = Fonte;
    i.Tamanho = Tamanho;
    i.Estilo = Estilo;
    i.Cor = CorModelo(Cor);
    i.Rotacao = Rotacao;
    const QString a = Alinhamento.trimmed().toUpper();
    // Case and surrounding blanks are ignored, so " d " aligns as D; anything other than D or C,
    // including an empty string, falls back to E.
    i.Alinhamento = a == u"D"_s ? u'D' : a == u"C"_s ? u'C' : u'E';
    i.Trunca = Trunca;
}

// Works out the bars and the width of the box from the code itself; the left and top edges of the
// box stay where the caller put them.
void PreparaCodigoBarras(TItemPagina& i, TSimbologia Simbologia, int Rotacao, const QString& Codigo,
                         double LarguraBarra, double Altura, int Cor) {
    const TSimboloBarras s = CodificaBarras(Simbologia, Codigo);
    // a code given that the symbology cannot carry would print as a blank: said instead (an empty
    // code, a label's empty field, prints no bars)
    if (!s.Valido && !Codigo.isEmpty()) throw Exception(u"Código de barras inválido: \"%1\"."_s.arg(Codigo));
    i.Texto = Codigo;
    i.Cor = CorModelo(Cor);
    i.Rotacao = RotacaoCodigoBarras(Rotacao);
    // The width follows from the symbol: 100 modules of 0.3 mm make a box 30 mm wide.
    i.Caixa.setWidth(s.Modulos * LarguraBarra);
    i.Caixa.setHeight(Altura);
    i.Barras = BarrasEmMm(s, LarguraBarra, Altura);
}

TCvRaveForm::TCvRaveForm() {
    // Page 1 of the project: portrait, its region and band at the paper's corner.
    TPaginaForm& p = paginas_[1];
    p.Nome = u"LibRptFormulario.Pagina001"_s;
    p.Regiao.Nome = u"RegiaoImpressao"_s;
    p.Regiao.Banda.Nome = u"BandaImpressao"_s;
    p.BandaArea.Nome = u"BandaAreaImpressao"_s;
}

// Adds a page, or starts it over if the number is already in use. Pages have to be added in
// ascending order to be printed: page 3 is linked only if page 2 already exists at that moment.
TPaginaForm* TCvRaveForm::AdicionaPagina(int Pagina, bool Retrato, double Topo, double Esquerda) {
    TPaginaForm& p = paginas_[Pagina];
    // Starting over drops the items already placed on the page and also its Proxima, so the link
    // to a following page is gone until that page is added again.
    p = TPaginaForm();
    p.Nome = u"LibRptFormulario.Pagina"_s + Digitos3(Pagina);
    p.Retrato = Retrato;
    p.Regiao.Nome = u"Regiao"_s + Digitos3(Pagina);
    p.Regiao.Topo = Topo;
    p.Regiao.Esquerda = Esquerda;
    p.Regiao.Altura = Retrato ? 297 : 220;
    p.Regiao.Largura = Retrato ? 220 : 297;
    p.Regiao.Banda.Nome = u"Banda"_s + Digitos3(Pagina);
    p.Regiao.Banda.Esquerda = Esquerda;
    p.Regiao.Banda.Topo = Topo;
    p.Regiao.Banda.Altura = p.Regiao.Altura;
    // Page 1 has a second band, the one its items are placed on, so it must get the same position
    // and height. The values follow the field order of TBandaForm, with Esquerda before Topo.
    if (Pagina == 1) p.BandaArea = {u"BandaAreaImpressao"_s, Esquerda, Topo, p.Regiao.Altura};
    if (Pagina > 1) {
        auto anterior = paginas_.find(Pagina - 1);
        if (anterior != paginas_.end()) anterior->second.Proxima = Pagina;
    }
    return &p;
}

// Turns page 1 to landscape. Both of its bands take the new height, and the move is left to
// PosicionaRegiao so that items already placed follow.
void TCvRaveForm::ConfiguraPaisagem(double Topo, double Esquerda) {
    TPaginaForm& p = paginas_[1];
    p.Retrato = false;
    p.Regiao.Altura = 220;
    p.Regiao.Largura = 297;
    p.Regiao.Banda.Altura = 220;
    p.BandaArea.Altura = 220;
    PosicionaRegiao(1, Topo, Esquerda);
}

void TCvRaveForm::PosicionaRegiao(int Pagina, double Topo, double Esquerda) {
    TPaginaForm* p = PegaPagina(Pagina);
    if (!p) return;
    // The band the placing operations used; its items keep their place on it.
    TBandaForm* b = PegaBanda(Pagina);
    // Must be computed before the band is overwritten below, or the offset would be zero. A band
    // at left 10, top 5 moved to left 15, top 20 gives (5, 15), and an item at (12, 8) goes to
    // (17, 23).
    const QPointF desloca(Esquerda - b->Esquerda, Topo - b->Topo);
    p->Regiao.Topo = Topo;
    p->Regiao.Esquerda = Esquerda;
    p->Regiao.Banda.Topo = Topo;
    p->Regiao.Banda.Esquerda = Esquerda;
    if (Pagina == 1) {
        p->BandaArea.Topo = Topo;
        p->BandaArea.Esquerda = Esquerda;
    }
    if (desloca.isNull()) return;
    for (TItemPagina& i : p->Modelo.Itens)
        i.Caixa.translate(desloca);
}

TPaginaForm* TCvRaveForm::PegaPagina(int Pagina) {
    // Uses find rather than the index operator, which would create the page that was only being
    // asked for.
    auto it = paginas_.find(Pagina);
    return it == paginas_.end() ? nullptr : &it->second;
}

TRegiaoForm* TCvRaveForm::PegaRegiao(int Pagina) {
    TPaginaForm* p = PegaPagina(Pagina);
    return p ? &p->Regiao : nullptr;
}

// Page 1 answers with BandaArea and the other pages with the band inside their region; placing and
// moving both rely on this choice.
TBandaForm* TCvRaveForm::PegaBanda(int Pagina) {
    TPaginaForm* p = PegaPagina(Pagina);
    if (!p) return nullptr;
    return Pagina == 1 ? &p->BandaArea : &p->Regiao.Banda;
}

// Appends an item to the page, or returns null when the page does not exist, which the placing
// operations pass on to their caller. With the band at left 10, top 5, an item at left 2, top 3
// gets its box at (12, 8).
TItemPagina* TCvRaveForm::Novo(int Pagina, TTipoItem Tipo, const QString& Nome, double Esquerda, double Topo,
                               double Largura, double Altura) {
    TBandaForm* b = PegaBanda(Pagina);
    if (!b) return nullptr;
    TItemPagina& i = PegaPagina(Pagina)->Modelo.Itens.emplace_back();
    i.Tipo = Tipo;
    i.Nome = Nome;
    i.Caixa = QRectF(b->Esquerda + Esquerda, b->Topo + Topo, Largura, Altura);
    return &i;
}

TItemPagina* TCvRaveForm::InsereImagem(int Pagina, const QImage& Bitmap, double Esquerda, double Topo,
                                       double Largura, double Altura) {
    TItemPagina* i = Novo(Pagina, TTipoItem::Imagem, QString(), Esquerda, Topo, Largura, Altura);
    // A deep copy, so the item does not depend on a pixel buffer that the caller may own and
    // release or change.
    if (i) i->Imagem = Bitmap.copy();
    return i;
}

TItemPagina* TCvRaveForm::InsereTexto(int Pagina, int Rotacao, double Esquerda, double Topo, double Largura,
                                      double Altura, const QString& Texto, const QString& Nome, const QString& Fonte,
                                      int Cor, double Tamanho, const QString& Alinhamento, int Estilo) {
    TItemPagina* i = Novo(Pagina, TTipoItem::Texto, Nome, Esquerda, Topo, Largura, Altura);
    // A width of 0 means no limit is set, so the text is not truncated.
    if (i) PreparaTexto(*i, Rotacao, Texto, Fonte, Cor, Tamanho, Alinhamento, Estilo, Largura != 0);
    return i;
}

TItemPagina* TCvRaveForm::InsereMemo(int Pagina, double Esquerda, double Topo, double Largura, double Altura,
                                     const QString& Texto, const QString& Nome, const QString& Fonte, int Cor,
                                     double Tamanho, const QString& Alinhamento, int Estilo) {
    TItemPagina* i = Novo(Pagina, TTipoItem::Memo, Nome, Esquerda, Topo, Largura, Altura);
    // Unlike InsereTexto, a memo has no rotation and is marked for truncation whatever its width.
    if (i) PreparaTexto(*i, 0, Texto, Fonte, Cor, Tamanho, Alinhamento, Estilo, true);
    return i;
}

// The box holds the line's extent. The horizontal and vertical variants call this with a height or
// a width of 0.
TItemPagina* TCvRaveForm::InsereLinhaDiagonal(int Pagina, const QString& Nome, int Cor, double Esquerda, double Topo,
                                              double Largura, double Altura, int Espessura) {
    TItemPagina* i = Novo(Pagina, TTipoItem::Linha, Nome, Esquerda, Topo, Largura, Altura);
    if (i) {
        i->Cor = CorModelo(Cor);
        i->Espessura = PontosParaMm(Espessura);
    }
    return i;
}

TItemPagina* TCvRaveForm::InsereLinhaHorizontal(int Pagina, const QString& Nome, int Cor, double Esquerda,
                                                double Topo, double Largura, int Espessura) {
    return InsereLinhaDiagonal(Pagina, Nome, Cor, Esquerda, Topo, Largura, 0, Espessura);
}

TItemPagina* TCvRaveForm::InsereLinhaVertical(int Pagina, const QString& Nome, int Cor, double Esquerda, double Topo,
                                              double Altura, int Espessura) {
    return InsereLinhaDiagonal(Pagina, Nome, Cor, Esquerda, Topo, 0, Altura, Espessura);
}

TItemPagina* TCvRaveForm::InsereRetangulo(int Pagina, const QString& Nome, int CorPreenchimento, double Esquerda,
                                          double Topo, double Largura, double Altura, int Espessura, int CorLinha) {
    TItemPagina* i = Novo(Pagina, TTipoItem::Retangulo, Nome, Esquerda, Topo, Largura, Altura);
    if (i) {
        i->Cor = CorModelo(CorLinha);
        i->CorPreenchimento = CorModelo(CorPreenchimento);
        i->Espessura = PontosParaMm(Espessura);
    }
    return i;
}

TItemPagina* TCvRaveForm::InsereElipse(int Pagina, const QString& Nome, int CorPreenchimento, double Esquerda,
                                       double Topo, double Largura, double Altura, int Espessura, int CorLinha) {
    // Built as a rectangle with the same colours and thickness; then only the type changes.
    TItemPagina* i = InsereRetangulo(Pagina, Nome, CorPreenchimento, Esquerda, Topo, Largura, Altura, Espessura, CorLinha);
    if (i) i->Tipo = TTipoItem::Elipse;
    return i;
}

// Defines one placing operation per symbology. The item starts with width 0 because
// PreparaCodigoBarras sets it from the encoded symbol; the parameters left unnamed have no effect
// on the item.
#define LUMETRA_CODIGO_BARRAS(Operacao, Simbologia)                                                             \
    TItemPagina* TCvRaveForm::Operacao(int Pagina, int Rotacao, int, double Esquerda, double Topo,             \
                                       double LarguraBarra, double Altura, const QString& Codigo,                \
                                       const QString& Nome, const QString&, int Cor, double, const QString&) {   \
        TItemPagina* i = Novo(Pagina, TTipoItem::CodigoBarras, Nome, Esquerda, Topo, 0, Altura);                 \
        if (i) PreparaCodigoBarras(*i, Simbologia, Rotacao, Codigo, LarguraBarra, Altura, Cor);                  \
        return i;                                                                                                \
    }
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasEAN, TSimbologia::EAN)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasUPC, TSimbologia::UPC)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode39, TSimbologia::Code39)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode128, TSimbologia::Code128)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasI2of5, TSimbologia::I2of5)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasPostNet, TSimbologia::PostNet)
#undef LUMETRA_CODIGO_BARRAS

TDocumentoModelo TCvRaveForm::MontaDocumento() const {
    TDocumentoModelo d;
    std::set<int> vistas; // a chain that loops back prints each page once
    int numero = 0;
    for (int n = 1; n != 0 && !vistas.count(n);) {
        auto it = paginas_.find(n);
        if (it == paginas_.end()) break;
        vistas.insert(n);
        ++numero;
        // The range counts positions along the chain, not page numbers in the map.
        if (numero >= PaginaInicial && numero <= PaginaFinal) {
            // Works on a copy, so setting the paper size leaves the form itself unchanged.
            TPaginaModelo p = it->second.Modelo;
            // Printed on A4 in the page's orientation.
            p.Largura = it->second.Retrato ? 210 : 297;
            p.Altura = it->second.Retrato ? 297 : 210;
            d.Paginas.push_back(std::move(p));
        }
        n = it->second.Proxima;
    }
    return d;
}

void TCvRaveForm::Executa() {
    const TDocumentoModelo d = MontaDocumento();
    // a range past the form's pages would print nothing, or write an empty file, as if it printed
    if (d.Paginas.empty()) {
        // Walks the chain again without the range, because the empty document cannot tell how many
        // pages there are. A form of 2 pages asked for 5 to 9 reports 2, 5 and 9.
        int paginas = 0;
        std::set<int> vistas;
        for (int n = 1; n != 0 && !vistas.count(n);) {
            auto it = paginas_.find(n);
            if (it == paginas_.end()) break;
            vistas.insert(n);
            ++paginas;
            n = it->second.Proxima;
        }
        throw Exception(u"Nenhuma página a imprimir: o formulário tem %1 página(s) e o intervalo pedido é de %2 a %3."_s
                            .arg(paginas)
                            .arg(PaginaInicial)
                            .arg(PaginaFinal));
    }
    // Kept in the form until FinalizaCvRaveForm passes it on.
    ArquivosJpeg = ProduzSaida(d, ArquivoSaida, NomeImpressora, Copias);
}

// Replaces a form still open, so pointers obtained earlier from CvRaveForm become invalid. The new
// form has page 1 only.
void IniciaCvRaveForm(const QString& NomeImpressora, const QString& ArquivoSaida, int Copias, int PaginaInicial,
                      int PaginaFinal) {
    auto& r = Instancia();
    r.reset();
    r = std::make_unique<TCvRaveForm>();
    r->NomeImpressora = NomeImpressora;
    r->ArquivoSaida = ArquivoSaida;
    r->Copias = Copias;
    r->PaginaInicial = PaginaInicial;
    r->PaginaFinal = PaginaFinal;
}

TCvRaveForm* CvRaveForm() {
    if (!Instancia()) throw Exception(u"CvRave não inicializado"_s);
    return Instancia().get();
}

bool ExisteCvRaveForm() {
    return bool(Instancia());
}

void FinalizaCvRaveForm(QString& ArquivosGerados) {
    auto& r = Instancia();
    // Read before the reset destroys the form; with no form open the result is an empty string.
    // Nothing is printed here, so pages not yet sent by Executa are dropped.
    ArquivosGerados = r ? r->ArquivosJpeg : QString();
    r.reset();
}
