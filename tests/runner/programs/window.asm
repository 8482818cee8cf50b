; window.asm: a small screen for the screen readers and the window test. Sets
; the graphics mode as the viewer does (VGA 0x12, else 0x10), draws six cells
; on text row 1 (18 pixel rows each), then polls for keys: each key other than
; Esc fills the next 16 x 16 block of pixel row 100 with its character's low
; four bits as colour. Esc sets text mode 3, writes "bye" and exits with 5.
;   column 0  "H"  colour 0x1E
;   column 1  "i"  colour 0x1E, underlined
;   column 2  "!"  colour 0x1E, overlined
;   column 3  glyph 0x9E (lower half solid), colour 0x42
;   column 4  a blank cell in colour 0x33
;   column 5  a dotted pattern that no font glyph has, colour 0x70
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

gc_port     equ 0x3CE
video_seg   equ 0xA000
row_bytes   equ 80
row_height  equ 18
glyph_rows  equ 16
text_row    equ 1
block_row   equ 100
block_size  equ 16
esc_key     equ 0x011B
style_underline equ 1
style_overline  equ 2

%macro gc 2
    mov dx, gc_port
    mov ax, ((%2) << 8) | (%1)
    out dx, ax
%endmacro

start:
    push cs
    pop ds
    mov ax, 0x1A00
    int 10h
    mov cl, 0x10
    cmp al, 0x1A
    jne .set_mode
    mov cl, 0x12
.set_mode:
    mov al, cl
    mov ah, 0x00
    int 10h
    mov ax, video_seg
    mov es, ax

    mov si, cells
    xor bx, bx                    ; column
.next_cell:
    cmp bx, cell_count
    jae .poll
    call draw_cell
    add si, cell_bytes
    inc bx
    jmp .next_cell

.poll:
    mov ah, key_waiting
    int 16h
    jz .poll
    mov ah, key_read
    int 16h
    cmp ax, esc_key
    je .leave
    call draw_block
    jmp .poll
.leave:
    mov ax, 0x0003
    int 10h
    mov dx, bye_text
    mov ah, dos_put_string
    int 21h
    exit_with 5

; draw_cell: draws one 8 x 18 cell as the viewer does: background fill, the 16
; glyph rows as masked writes of the foreground, glyph row 15 repeated through
; the gap rows, then underline (last row) and overline (first row).
;   in:  BX = column, SI = cell record (colour, style, 16 glyph rows)
;   changes: AX, CX, DX, DI
draw_cell:
    mov di, text_row * row_height * row_bytes
    add di, bx
    gc 5, 2
    gc 8, 0xFF
    mov al, [si]
    mov cl, 4
    shr al, cl
    push di
    mov cx, row_height
.fill:
    mov [es:di], al
    add di, row_bytes
    loop .fill
    pop di
    push di
    xor cx, cx                    ; glyph row
.glyph_row:
    mov bp, cx
    cmp bp, glyph_rows
    jb .take_row
    mov bp, glyph_rows - 1
.take_row:
    mov ah, [ds:si + bp + 2]      ; BP would select SS otherwise
    call masked_foreground
    add di, row_bytes
    inc cx
    cmp cx, row_height
    jb .glyph_row
    pop di
    test byte [si + 1], style_overline
    jz .underline
    mov ah, 0xFF
    call masked_foreground
.underline:
    test byte [si + 1], style_underline
    jz .done
    push di
    add di, (row_height - 1) * row_bytes
    mov ah, 0xFF
    call masked_foreground
    pop di
.done:
    gc 8, 0xFF
    gc 5, 0
    ret

; masked_foreground: writes the cell's foreground at ES:DI through mask AH.
;   in:  AH = bit mask, SI = cell record, ES:DI = byte
;   changes: AX, DX
masked_foreground:
    mov dx, gc_port
    mov al, 8
    out dx, ax
    mov al, [es:di]               ; loads the latches
    mov al, [si]
    and al, 0x0F
    mov [es:di], al
    ret

; draw_block: fills the next 16 x 16 block of pixel row 100 with the key's colour.
;   in:  AX = key word
;   changes: AX, CX, DX, DI
draw_block:
    mov cl, 4
    mov dl, al
    shr dl, cl
    add al, dl
    add al, ah
    and al, 0x0F
    push ax
    gc 5, 2
    gc 8, 0xFF
    pop ax
    mov di, [block_offset]
    mov cx, block_size
.row:
    mov [es:di], al
    mov [es:di + 1], al
    add di, row_bytes
    loop .row
    add word [block_offset], 2
    gc 5, 0
    ret

block_offset: dw block_row * row_bytes

cells:
    db 0x1E, 0                    ; H
    db 0x00, 0x00, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xFE
    db 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00
cell_bytes equ $ - cells
    db 0x1E, style_underline      ; i
    db 0x00, 0x00, 0x18, 0x18, 0x00, 0x38, 0x18, 0x18
    db 0x18, 0x18, 0x18, 0x18, 0x3C, 0x00, 0x00, 0x00
    db 0x1E, style_overline       ; !
    db 0x00, 0x00, 0x18, 0x3C, 0x3C, 0x3C, 0x18, 0x18
    db 0x18, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00
    db 0x42, 0                    ; lower half solid
    db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
    db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
    db 0x33, 0                    ; blank
    times glyph_rows db 0x00
    db 0x70, 0                    ; dotted
    times glyph_rows / 2 db 0x55, 0x00
cell_count equ ($ - cells) / cell_bytes

bye_text: db "bye$"
%include "mz_end.inc"
