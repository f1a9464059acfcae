#pragma once
// The DXF view control's interface as its hosts see it: the class's ProgID and
// identifiers, the dispatch identifiers of `_DXF` and `__DXF` with each
// member's parameters, and the enumerations. A host includes this for the
// constants only; it creates the control by ProgID and never links to the
// library. The steps, from C++ with the platform's object model
// (pkg-config kelvaneent; examples/control_host.cpp beside the installed
// documents does just this):
//   winplat::RegisterServerLibrary(library);   // the file pkg-config --variable=controllibrary kelvaneent names
//   auto site = winplat::PlaceControl(kelvane::kProgID, "DXF1", parentWindow, true);   // true: run mode
//   site->Move(0, 0, width, height, &excep);   // its size in pixels: the control draws into it
//   IDispatch* dxf = site->Object();           // the control itself; call it through winplat::Invoke
//   Invoke(dxf, dispid::Filename, DISPATCH_PROPERTYPUT, {Variant(std::string("C:\\Jobs\\A.DXF"))});
//   Invoke(dxf, dispid::Regen, DISPATCH_METHOD, {Variant(std::int32_t{dxfMergeNew})});
//   Invoke(dxf, dispid::GetExtents, DISPATCH_METHOD, {Variant::ByRef(&left), ... Variant::ByRef(&bottom)});
// File names are Windows paths on the machine root (C:\...); a file of the host
// is named on drive Z: ("/home/op/A.DXF" is Z:\home\op\A.DXF).
//
// Beside each identifier, its parameters in the order Invoke takes them:
//   Name Type    by value, a Variant of that type: Long std::int32_t, Integer
//                std::int16_t, Single float, Boolean bool, String std::string,
//                an enumeration below std::int32_t, Variant any of them;
//   &Name Type   by reference, Variant::ByRef(&variable) of that type (a
//                Collection: of a winplat::ComPtr<IDispatch>): the control writes it;
//   [...]        optional: left out at the end, or Variant::Missing() in its
//                place; "= v" is the value it then stands for;
//   -> Type      the result, Invoke's return value (none: the method gives nothing).
// A property or field is read with DISPATCH_PROPERTYGET and no arguments,
// written with DISPATCH_PROPERTYPUT and the value as the one argument ("set by
// reference": DISPATCH_PROPERTYPUTREF with an object). A call that leaves out a
// parameter that is not optional fails with error 449, "Argument not optional".
#include <cstdint>

namespace kelvane {

constexpr const char* kProgID = "KelvaneEnt.DXF";
constexpr const char* kClassDescription = "KelvaneEnt.DXF";
constexpr const char* kCLSID_DXF = "{6B1E2F40-7C1D-4E5A-9B3C-2D8F0A41C501}";
constexpr const char* kIID_DXF = "{6B1E2F41-7C1D-4E5A-9B3C-2D8F0A41C501}";
constexpr const char* kDIID_DXFEvents = "{6B1E2F42-7C1D-4E5A-9B3C-2D8F0A41C501}";
constexpr const char* kLIBID_KelvaneEnt = "{6B1E2F43-7C1D-4E5A-9B3C-2D8F0A41C501}";
constexpr int kTypeLibMajor = 2;
constexpr int kTypeLibMinor = 1;

// The number every procedure of the control raises its errors with.
constexpr std::int32_t kControlError = static_cast<std::int32_t>(0x80040001u);

namespace dispid {
// Public fields.
constexpr std::int32_t colLayers = 0x4003001d;  // DXFLayers, read, set by reference
constexpr std::int32_t DXFComplete = 0x4003002d;  // Boolean, read, write
constexpr std::int32_t InsertCount = 0x4003003c;  // Long, read, write
constexpr std::int32_t RedlineEntityID = 0x40030068;  // Long, read, write
constexpr std::int32_t colSprites = 0x40030069;  // Collection, read, set by reference
constexpr std::int32_t colDrawings = 0x4003006a;  // Collection, read, set by reference
constexpr std::int32_t gsScaler = 0x4003006b;  // Single, read, write
constexpr std::int32_t DXFXMin = 0x4003006c;  // Single, read, write
constexpr std::int32_t DXFYMin = 0x4003006d;  // Single, read, write
// Methods.
// GetInsertUnder(&strError String, X Long, Y Long, &InsertID Long, &BlockName String) -> Boolean
constexpr std::int32_t GetInsertUnder = 0x6003001a;
// RedlineTagForDelete(&strError String, &EntityID Long) -> Boolean
constexpr std::int32_t RedlineTagForDelete = 0x6003001b;
// ExportMergedDXF(&strFileName String, [&colExpDrawings Variant]) -> Variant
constexpr std::int32_t ExportMergedDXF = 0x6003001c;
// DXFTransform(&DrawingID Long, [xRef Single], [yRef Single], [xMov Single = 0], [yMov Single = 0],
//     [Rotation Single = 0], [xScale Single = 1.0], [yScale Single = 1.0]) -> Boolean
constexpr std::int32_t DXFTransform = 0x6003001d;
// SetMergeExtents()
constexpr std::int32_t SetMergeExtents = 0x6003001e;
// SpriteAdd(strFileName String, &SpriteID Long, BaseRotation Single, xMAgnify Single, yMagnify Single) -> Boolean
constexpr std::int32_t SpriteAdd = 0x6003001f;
// SpriteCheck(&strError String, strFileName String) -> Boolean
constexpr std::int32_t SpriteCheck = 0x60030020;
// SpriteShow(SpriteID Long) -> Boolean
constexpr std::int32_t SpriteShow = 0x60030021;
// SpriteSetColor(SpriteID Long, SpriteColor Long) -> Boolean
constexpr std::int32_t SpriteSetColor = 0x60030022;
// SpriteTempLine(&X1 Single, &Y1 Single, &X2 Single, &Y2 Single, &LineColor Long) -> Boolean
constexpr std::int32_t SpriteTempLine = 0x60030023;
// SpriteZoom(SpriteID Long, RealBufferWidth Single) -> Boolean
constexpr std::int32_t SpriteZoom = 0x60030024;
// SpriteMove(SpriteID Long, XTrans Single, YTrans Single, [&RotateAngle Variant]) -> Boolean
constexpr std::int32_t SpriteMove = 0x60030025;
// SpriteHide(SpriteID Long) -> Boolean
constexpr std::int32_t SpriteHide = 0x60030026;
// SpriteInitialize() -> Boolean
constexpr std::int32_t SpriteInitialize = 0x60030027;
// GetInsert(&strError String, InsertIndex Long, &strBaseBlockName String, &X Single, &Y Single,
//     &colAttribs Collection) -> Boolean
constexpr std::int32_t GetInsert = 0x60030029;
// GetLines(&strError String, &colLines Collection) -> Boolean
constexpr std::int32_t GetLines = 0x6003002a;
// GetPolyLines(&strError String, &colPolyLines Collection) -> Boolean
constexpr std::int32_t GetPolyLines = 0x6003002b;
// GetStrings(&strError String, &colStrings Collection) -> Boolean
constexpr std::int32_t GetStrings = 0x6003002c;
// GetSolids(&strError String, &colSolids Collection) -> Boolean
constexpr std::int32_t GetSolids = 0x6003002d;
// GetCircles(&strError String, &colCircles Collection) -> Boolean
constexpr std::int32_t GetCircles = 0x6003002e;
// GetAttribs(&strError String, &colAttribs Collection) -> Boolean
constexpr std::int32_t GetAttribs = 0x6003002f;
// GetInserts(&strError String, &colInserts Collection) -> Boolean
constexpr std::int32_t GetInserts = 0x60030030;
// GetBlocks(&strError String, &colBlocks Collection) -> Boolean
constexpr std::int32_t GetBlocks = 0x60030031;
// GetCurrentZoom(&Left Single, &Top Single, &Right Single, &Bottom Single) -> Boolean
constexpr std::int32_t GetCurrentZoom = 0x60030036;
// SetCurrentZoom(&Left Single, &Top Single, &Right Single, &Bottom Single) -> Boolean
constexpr std::int32_t SetCurrentZoom = 0x60030037;
// Pan(&XTrans Single, &YTrans Single) -> Boolean
constexpr std::int32_t Pan = 0x60030038;
// IntToRealX(XPixel Variant) -> Single
constexpr std::int32_t IntToRealX = 0x60030039;
// IntToRealY(YPixel Variant) -> Single
constexpr std::int32_t IntToRealY = 0x6003003a;
// CvtX(X Single) -> Long
constexpr std::int32_t CvtX = 0x6003003e;
// CvtY(Y Single) -> Long
constexpr std::int32_t CvtY = 0x6003003f;
// SetInsertColor(&strError String, InsertIndex Long, BlockColor Long) -> Boolean
constexpr std::int32_t SetInsertColor = 0x60030041;
// VerticalScroll(DeltaY Single) -> Integer
constexpr std::int32_t VerticalScroll = 0x60030042;
// HorizontalScroll(DeltaX Single) -> Integer
constexpr std::int32_t HorizontalScroll = 0x60030043;
// ZoomExtents() -> Boolean
constexpr std::int32_t ZoomExtents = 0x6003004d;
// Plot(PlotSize PlotSizeEnum, [DeviceName String], [Orientation Integer], [PaperBin Integer], [Copies Integer],
//     [PaperSize Integer]) -> Boolean
constexpr std::int32_t Plot = 0x6003004e;
// Refresh(&strError String) -> Boolean
constexpr std::int32_t Refresh = 0x6003004f;
// Regen(Merge MergeEnum, [XOffset Single], [YOffset Single]) -> Long
constexpr std::int32_t Regen = 0x60030050;
// OnTheSpotZoom(X Single, Y Single, [Button Integer = 1]) -> Integer
constexpr std::int32_t OnTheSpotZoom = 0x60030053;
// ZoomInitiate(X Single, Y Single) -> Integer
constexpr std::int32_t ZoomInitiate = 0x60030054;
// ZoomEnd() -> Integer
constexpr std::int32_t ZoomEnd = 0x60030055;
// ZoomFeedback(X Single, Y Single) -> Variant
constexpr std::int32_t ZoomFeedback = 0x60030056;
// ZoomPrevious() -> Integer
constexpr std::int32_t ZoomPrevious = 0x60030057;
// SaveWMFOld([Filename Variant]) -> Integer
constexpr std::int32_t SaveWMFOld = 0x60030058;
// SaveWMF([Filename Variant]) -> Integer
constexpr std::int32_t SaveWMF = 0x6003005a;
// DXFRefresh() -> Integer
constexpr std::int32_t DXFRefresh = 0x6003005c;
// Find(TextToFind String, LayerID Integer, [Pan Boolean = True]) -> Long
constexpr std::int32_t Find = 0x6003005d;
// FixUNIXFile(&strError String, InFileName String, OutFileName String) -> Boolean
constexpr std::int32_t FixUNIXFile = 0x60030063;
// Save(NewFileName String) -> Integer
constexpr std::int32_t Save = 0x60030084;
// DXFAddLine(X1 Single, Y1 Single, X2 Single, Y2 Single, LayerName String, [&RedlineRectangleID Long]) -> Long
constexpr std::int32_t DXFAddLine = 0x6003008a;
// DXFAddSolid(X1 Single, Y1 Single, X2 Single, Y2 Single, X3 Single, Y3 Single, X4 Single, Y4 Single,
//     LayerName String) -> Long
constexpr std::int32_t DXFAddSolid = 0x6003008b;
// DXFAddCircle(CenterX Single, CenterY Single, RadiusX Single, RadiusY Single, LayerName String) -> Long
constexpr std::int32_t DXFAddCircle = 0x6003008c;
// DXFAddText(X1 Single, Y1 Single, Text String, LayerName String, CoordinateSystem CoordSystem,
//     [TextHeight Variant], [HorzAlignment Variant], [Rotation Variant]) -> Long
constexpr std::int32_t DXFAddText = 0x6003008d;
// About()
constexpr std::int32_t About = static_cast<std::int32_t>(0xfffffdd8u);
// Clear()
constexpr std::int32_t Clear = 0x6003008f;
// RedlineDeleteEntity(&strError String) -> Boolean
constexpr std::int32_t RedlineDeleteEntity = 0x60030090;
// RedlineUnDeleteEntity(&strError String) -> Boolean
constexpr std::int32_t RedlineUnDeleteEntity = 0x60030091;
// GetExtents(&Left Single, &Top Single, &Right Single, &Bottom Single) -> Boolean
constexpr std::int32_t GetExtents = 0x60030092;
// Properties.
constexpr std::int32_t MousePointer = 0x68030000;  // Integer, read, write
constexpr std::int32_t MouseIcon = 0x68030001;  // Picture object, read, set by reference
constexpr std::int32_t DisplayAllBlack = 0x68030002;  // Boolean, read, write
constexpr std::int32_t DXFDisplayed = 0x68030003;  // Boolean, read, write
constexpr std::int32_t AutoRedraw = 0x68030004;  // Boolean, read, write
constexpr std::int32_t hWnd = 0x68030005;  // Long, read
constexpr std::int32_t hDC = 0x68030006;  // Long, read
constexpr std::int32_t Image = 0x68030007;  // Picture object, read
constexpr std::int32_t CalcExtents = 0x68030008;  // Boolean, read, write
constexpr std::int32_t RedlineCurrentLayer = 0x68030009;  // String, read, write
constexpr std::int32_t RedlineEntityType = 0x6803000a;  // EntityTypesEnum, read, write
constexpr std::int32_t RedlineEntitySelected = 0x6803000b;  // Variant, read, write
constexpr std::int32_t RedlineTextHeight = 0x6803000c;  // Single, read, write
constexpr std::int32_t Layers = 0x6803000d;  // DXFLayers, read
constexpr std::int32_t DisplayAttributes = 0x6803000e;  // DispAttribsEnum, read, write
constexpr std::int32_t ZoomFunction = 0x6803000f;  // ZoomFunctionEnum, read, write
constexpr std::int32_t OnTheSpotZoomPctRight = 0x68030010;  // Single, read, write
constexpr std::int32_t PropFontScalar = 0x68030011;  // Single, read, write
constexpr std::int32_t PropFontName = 0x68030012;  // String, read, write
constexpr std::int32_t MonoFontName = 0x68030013;  // String, read, write
constexpr std::int32_t MonoFontScalar = 0x68030014;  // Single, read, write
constexpr std::int32_t OnTheSpotZoomPctLeft = 0x68030015;  // Single, read, write
constexpr std::int32_t TmpFileNamePath = 0x68030016;  // String, read, write
constexpr std::int32_t Filename = 0x68030017;  // String, read, write
constexpr std::int32_t PrintAllBlack = 0x68030018;  // Boolean, read, write
constexpr std::int32_t Enabled = 0x68030019;  // Boolean, read, write
constexpr std::int32_t UseDXFFonts = 0x68030093;  // Boolean, read, write
// Long colour (red in the low byte), read, write
constexpr std::int32_t BackColor = static_cast<std::int32_t>(0xfffffe0bu);
// Events of __DXF, raised to a sink connected with PlacedControl::ConnectEvents
// (every argument by reference; a host may ignore them all).
constexpr std::int32_t LinesRead = 1;  // LinesRead(&PctRead Single): the progress of GetLines
constexpr std::int32_t ZoomComplete = 2;  // ZoomComplete(): a drawing pass has ended
// MouseDown(&Button Integer, &Shift Integer, &X Single, &Y Single); MouseMove and MouseUp alike
constexpr std::int32_t MouseDown = 3;
constexpr std::int32_t MouseMove = 4;
constexpr std::int32_t MouseUp = 5;
}  // namespace dispid

enum ZoomFunctionEnum : std::int32_t {
  dxfWindow = 0,
  dxfDrillDown = 1,
  dxfPan = 2,
  dxfRedLineText = 3,
  dxfRedLineLine = 4,
  dxfRedLineCircle = 5,
  dxfRedLineRectangle = 6,
  dxfRedLineSelect = 8,
  dxfDrawBox = 9,
  dxfRedlineSolid = 10,
  dxfRedlineMove = 11,
};
enum HorzAlignEnum : std::int32_t { dxfLeft = 0, dxfCenter = 1, dxfRight = 2 };
enum CoordSystem : std::int32_t { dxfPixel = 0, dxfRealWorld = 1 };
enum DispAttribsEnum : std::int32_t { dxfAttribsOff = 0, dxfAttribsOn = 1 };
enum PlotSizeEnum : std::int32_t { dxfExtents = 0, dxfCurrentView = 1 };
enum MergeEnum : std::int32_t { dxfMergeNew = 0, dxfMergeAdd = 1, dxfMergeParse = 2 };
enum EntityTypesEnum : std::int32_t {
  dxfRedLineNone = -1,
  dxfRedLineNewLine = 0,
  dxfRedLineNewCircle = 1,
  dxfRedLineNewText = 2,
  dxfRedLineNewSolid = 3,
};

}  // namespace kelvane
